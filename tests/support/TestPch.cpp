// The program that owns the test programs' precompiled headers (cmake/Orvelle.cmake):
// the headers are compiled once, with the same flags as every test, for all of them.
int main() { return 0; }
