// The CMake executable `wexel-expand`: the command itself is `wexel_expand_main` in
// wexel_expand.cpp, which the cargo binary (expand/) calls as well.
extern "C" int wexel_expand_main(int argc, char** argv) noexcept;

int main(int argc, char** argv) { return wexel_expand_main(argc, argv); }
