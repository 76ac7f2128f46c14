// Linked into the program only when it is linked static (see CMakeLists.txt here): the unwinder
// then searches the sorted table the linker made (--eh-frame-hdr), found through the program
// header as in any dynamically linked program, instead of a list it would first have to sort.
//
// The start files of a static link (crtbeginT.o) hand the program's whole .eh_frame to the
// unwinder at start. The first exception then counts and sorts every entry of the C and C++
// run-times before it can search them: millions of instructions, paid by every way out that
// unwinds (an error stop, a break, the end of the input). The link sends that registration and
// its undoing at exit here (ld --wrap), where they do nothing; the start files call them only
// through these names.

// NOLINTBEGIN(bugprone-reserved-identifier): the names the linker's --wrap gives.
extern "C" {

void __wrap___register_frame_info(const void* /*begin*/, void* /*object*/) {}

void* __wrap___deregister_frame_info(const void* /*begin*/) { return nullptr; }
}
// NOLINTEND(bugprone-reserved-identifier)
