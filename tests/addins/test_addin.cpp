// A tiny add-in module for the tests of add-in loading: plain C entry points, as an add-in
// exports them.

extern "C" int AddInTwice(int value) { return 2 * value; }

extern "C" const char* AddInTitle() { return "TestAddIn"; }
