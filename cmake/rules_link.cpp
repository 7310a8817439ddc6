// The rules library's link check: linked with the whole library and nothing of the
// engine, it builds only while no rules file calls into the engine.
int main() { return 0; }
