// A library of that name without the export the program calls.
extern "C" __attribute__((visibility("default"))) int InfoSys_Other() {
    return 1;
}
