// Placeholder until the entry point exists.
int main() { return 0; }
