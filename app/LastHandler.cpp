/*
 * Turns exceptions that reach the top into a line on stderr and an exit status: RunGuarded catches
 * what leaves the function it runs, and the terminate handler covers what ends in std::terminate.
 */
#include "app/LastHandler.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "content/City.h"
#include "content/Tuning.h"

namespace app {

namespace {

std::string WhatOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

void Say(const std::string& line) { std::fprintf(stderr, "siren-city: %s\n", line.c_str()); }

[[noreturn]] void Terminate() {
  std::exception_ptr error = std::current_exception();
  // The pointer is null when terminate was reached without an exception, and a null one must not
  // be rethrown.
  Say("internal error: " + (error ? WhatOf(error) : std::string("the program was ended")));
  // _exit does not flush stdio, so it is done here.
  std::fflush(stderr);
  ::_exit(kInternalError);
}

}  // namespace

int RunGuarded(const std::function<int()>& run) {
  try {
    return run();
  } catch (const content::CityMapError& error) {
    Say(std::string("the city map cannot be read: ") + error.what());
    return kRefused;
  } catch (const content::ContentError& error) {
    Say(error.what());
    return kRefused;
  } catch (...) {
    Say("internal error: " + WhatOf(std::current_exception()));
    return kInternalError;
  }
}

void InstallLastHandler() { std::set_terminate(Terminate); }

}  // namespace app
