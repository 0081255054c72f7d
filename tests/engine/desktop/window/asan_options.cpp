// Mesa and libdbus keep allocations until the process ends; a window test is not the place to
// hear about them. (The sanitizers still check everything else.)
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
