// Until the main window exists the program reports what it can do and points at the virtual
// controller, which the start command runs.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("OXR %s\n", OXR_VERSION_TEXT);
  std::printf("The main window is not built yet. Libraries present: platform, model, automation, link,\n"
              "generator, deploy; the virtual controller answers the link protocol (see its README).\n");
  return 0;
}
