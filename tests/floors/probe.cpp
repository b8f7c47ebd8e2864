// A source of one floor that includes one header: built only by the floor
// tests, to show which headers a floor reaches.
#include NEMRA_PROBE_HEADER

int nemraProbe() {
    return 0;
}
