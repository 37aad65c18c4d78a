// Returns 1 from low(), or calls high() when LOW_CALLS_HIGH is defined, so that this object then
// needs a symbol from High.cpp.
int high();

int low() {
#ifdef LOW_CALLS_HIGH
    return high();
#else
    return 1;
#endif
}
