"""The build's program targets and their direct links, as tests/layout/CMakeLists.txt writes them
at configure time: one line `FOLDER/ TARGET KIND: LINK LINK ...` per target, and a line
`not built: FOLDER/` for a front end folder that the build does not make."""


class Targets:
    def __init__(self):
        self.folder = {}  # target -> folder, 'console/input/'
        self.kind = {}  # target -> STATIC_LIBRARY, INTERFACE_LIBRARY, EXECUTABLE
        self.links = {}  # target -> set of the program targets it links directly
        self.not_built = set()  # folders

    def reaches(self, start):
        """Every target that `start` links, directly or through others."""
        seen, todo = set(), list(self.links.get(start, ()))
        while todo:
            target = todo.pop()
            if target not in seen:
                seen.add(target)
                todo.extend(self.links.get(target, ()))
        return seen


def read(path):
    targets = Targets()
    with open(path) as file:
        for line in file:
            line = line.strip()
            if not line:
                continue
            if line.startswith('not built: '):
                targets.not_built.add(line.removeprefix('not built: '))
                continue
            head, _, links = line.partition(':')
            folder, target, kind = head.split()
            targets.folder[target] = folder
            targets.kind[target] = kind
            targets.links[target] = set(links.split())
    if not targets.links:
        raise SystemExit(f'{path}: no targets')
    return targets
