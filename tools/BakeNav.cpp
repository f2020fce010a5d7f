// siren-bake-nav DIR: bakes the play scenes' navigation mesh from the city map in the assets folder
// into DIR, in the form the game looks for there, so that no start of the game has to bake it.
#include <cstdio>

#include "content/City.h"
#include "engine/nav/NavMeshSystem.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: siren-bake-nav DIR\n");
    return 2;
  }
  try {
    engine::NavMeshSystem nav;
    content::AddCityWalkableSurface(nav, content::City());
    return nav.bakeInto(argv[1]) ? 0 : 1;
  } catch (const content::CityMapError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
