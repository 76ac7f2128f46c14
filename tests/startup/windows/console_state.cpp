// Writes what the console's state is now, one "name=value" per line, to the file named by its one
// argument: the input and output modes, the cursor's size and visibility, both code pages, how
// many processes share the console, the buffer's geometry, and last the text of every row of the
// buffer that is not blank ("row=NUMBER:TEXT", trailing blanks removed). The Windows console
// tests run it before and after octaloop on the same console and compare.

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    const BOOL input_ok = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &input_mode);
    const BOOL output_ok = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &output_mode);
    const BOOL cursor_ok = GetConsoleCursorInfo(GetStdHandle(STD_OUTPUT_HANDLE), &cursor);
    DWORD processes[8];
    const DWORD sharing = GetConsoleProcessList(processes, 8);
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) return 1;
    std::fprintf(file, "input_mode=%s%lx\n", input_ok ? "" : "unknown ", input_mode);
    std::fprintf(file, "output_mode=%s%lx\n", output_ok ? "" : "unknown ", output_mode);
    std::fprintf(file, "cursor_size=%s%lu\n", cursor_ok ? "" : "unknown ", cursor.dwSize);
    std::fprintf(file, "cursor_visible=%d\n", cursor.bVisible ? 1 : 0);
    std::fprintf(file, "input_code_page=%u\n", GetConsoleCP());
    std::fprintf(file, "output_code_page=%u\n", GetConsoleOutputCP());
    std::fprintf(file, "processes=%lu\n", sharing);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        std::fprintf(file, "buffer=%dx%d window=%d,%d-%d,%d cursor=%d,%d attributes=%x\n",
                     info.dwSize.X, info.dwSize.Y, info.srWindow.Left, info.srWindow.Top,
                     info.srWindow.Right, info.srWindow.Bottom, info.dwCursorPosition.X,
                     info.dwCursorPosition.Y, info.wAttributes);
    for (SHORT row = 0; row < info.dwSize.Y; ++row) {
        std::vector<wchar_t> cells(static_cast<std::size_t>(info.dwSize.X));
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(GetStdHandle(STD_OUTPUT_HANDLE), cells.data(),
                                         info.dwSize.X, COORD{0, row}, &read))
            break;
        std::string text;
        for (DWORD at = 0; at < read; ++at)
            text += cells[at] < 128 ? static_cast<char>(cells[at]) : '?';
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (!text.empty()) std::fprintf(file, "row=%d:%s\n", row, text.c_str());
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
