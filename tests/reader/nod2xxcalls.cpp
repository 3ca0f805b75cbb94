// A library that exports none of the D2XX calls, for the loader's test of what it reports when every lookup fails.
extern "C" int CodarvineNoD2xxCalls() {
    return 0;
}
