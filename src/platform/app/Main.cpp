// Entry of the `wumpet` program.
#include <cstdio>
#include <cstring>

// Prints the program's name and version and exits with 0; `--version` anywhere among the arguments
// leaves out the notice about the window.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("wumpet %s\n", WUMPET_VERSION);
            return 0;
        }
    }
    std::printf("wumpet %s: the game window is not built yet; this build only checks that the program starts.\n",
                WUMPET_VERSION);
    return 0;
}
