// A stand-in for the system-information library: its export writes the marker file named by
// TAVO_FAKE_INFOSYS_MARKER.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void InfoSys_Exec() {
    const char* marker = std::getenv("TAVO_FAKE_INFOSYS_MARKER");
    if (!marker) return;
    if (std::FILE* f = std::fopen(marker, "a")) {
        std::fputs("called\n", f);
        std::fclose(f);
    }
}
