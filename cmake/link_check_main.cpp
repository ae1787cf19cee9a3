// The program of a link check (game/CMakeLists.txt): it runs nothing; linking it is the check.
int main() { return 0; }
