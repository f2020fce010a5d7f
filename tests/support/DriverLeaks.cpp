// Linked into the suites that open a window. Under the address sanitizer the system's GL driver
// and desktop bus leave a few allocations behind at exit that the game cannot free, so these suites
// check addresses but not leaks; every other suite checks both.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
