#!/usr/bin/env python3
"""The unity build's clash finder on small planted files, every case in
this one interpreter: each case writes two source files and expects the
names the finder reads as file-local, and whether it keeps one of the two
files out of the batches.

    unity_alone_cases.py PATH/TO/scripts/unity-alone
"""
import importlib.machinery
import importlib.util
import os
import sys
import tempfile

# first file | second file | must one be compiled alone?
CASES = [
    # helpers in anonymous namespaces, also nested in a named one
    ("namespace {\nint cityCount() { return 1; }\n}\n",
     "namespace {\nint cityCount() { return 2; }\n}\n", True),
    ("namespace plat {\nnamespace {\nstd::string g_override;\n}\n}\n",
     "namespace plat {\nnamespace {\nClock* g_override = nullptr;\n}\n}\n", True),
    # a static function or variable at namespace scope
    ("static bool onMap(int x, int y) { return x >= 0 && y >= 0; }\n",
     "static bool onMap(const ArmyRecord& a) { return a.x >= 0; }\n", True),
    ("static std::vector<int> g_calls;\n",
     "namespace {\nint g_calls[2];\n}\n", True),
    # an object declared after its type's closing brace
    ("namespace {\nstruct Chooser {\n    int line = 0;\n} gItems;\n}\n",
     "namespace {\nint gItems = 0;\n}\n", True),
    ("namespace {\nvoid f() {\n    if (true) {\n    } gone();\n}\n}\n",
     "namespace {\nint gone = 0;\n}\n", False),
    # types and aliases
    ("namespace {\nstruct Sent { int kind; };\n}\n",
     "namespace {\nstruct Sent {\n    int sender;\n};\n}\n", True),
    ("namespace {\nusing Copy = std::vector<char>;\n}\n",
     "namespace {\nstruct Copy { int a; };\n}\n", True),
    # the enumerators of a plain enum, on one line or several
    ("namespace {\nenum : int32_t { kTitle = 1, kOk = 2 };\n}\n",
     "namespace {\nenum Controls : int {\n    kCancel = 1,\n    kTitle,\n};\n}\n", True),
    # constants and templates
    ("namespace {\nconstexpr int kSq = 8;\n}\n",
     "namespace {\nconstexpr uint16_t kSq = 16;\n}\n", True),
    ("namespace {\ntemplate <typename T>\nT clampTo(T v) { return v; }\n}\n",
     "namespace {\ntemplate <typename T> T clampTo(T v) { return v; }\n}\n", True),
    # macros
    ("#define CELL(x) ((x) * 2)\n", "#define CELL(x) ((x) * 3)\n", True),
    # constants at namespace scope, and every name of a declaration of several
    ("constexpr int kRequestText = 55, kAbandonText = 41;\n",
     "constexpr int kAbandonText = 328;\n", True),
    ("namespace {\nconst int kW = 4, kH[2] = {1, 2}, kD = f(1, 2);\n}\n",
     "namespace game {\nconstexpr int kD = 3;\n}\n", True),
    # a name a using-declaration brings in beside a helper of the same name
    ("using testenv::effect;\n",
     "namespace {\nEffectRecord effect(int opcode, int operand) { return {}; }\n}\n", True),
    # two files that open different namespaces, whose headers may share names
    ("namespace {\nusing namespace screens;\n}\n", "using namespace editortest;\n", True),
    ("using namespace screens;\n", "namespace {\nusing namespace screens;\n}\n", False),
    ("using namespace editortest;\n", "namespace {\nusing screeninput::activate;\n}\n", True),
    # not file-local: scoped enumerators, members, locals, named namespaces
    ("namespace {\nenum class Mode { kTitle, kOk };\n}\n",
     "namespace {\nenum class Kind { kTitle };\n}\n", False),
    ("namespace {\nstruct A {\n    int count;\n    static int total;\n};\n}\n",
     "namespace {\nstruct B {\n    int count;\n    static int total;\n};\n}\n", False),
    ("void f() {\n    static int calls = 0;\n    int total = 1;\n}\n",
     "void g() {\n    static int calls = 0;\n    int total = 2;\n}\n", False),
    ("namespace plat {\nint helper() { return 1; }\n}\n",
     "namespace game {\nint helper() { return 2; }\n}\n", False),
    # names in comments and strings are not definitions
    ("namespace {\n// int cityCount() { return 1; }\nconst char* k = \"int x = 1;\";\n}\n",
     "namespace {\nint cityCount() { return 2; }\nint x = 1;\n}\n", False),
]


def load(path):
    loader = importlib.machinery.SourceFileLoader("unity_alone", path)
    module_def = importlib.util.spec_from_loader("unity_alone", loader)
    module = importlib.util.module_from_spec(module_def)
    loader.exec_module(module)
    return module


def main():
    finder = load(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        for i, (first, second, clash) in enumerate(CASES):
            names = []
            for n, text in (("a", first), ("b", second)):
                path = os.path.join(root, f"case{i}_{n}.cpp")
                with open(path, "w") as f:
                    f.write(text)
                names.append(os.path.relpath(path, root))
            alone = finder.files_alone(root, names)
            together = len(finder.batches(root, names)) == 1
            if bool(alone) != clash or len(alone) > 1 or together == clash:
                failures += 1
                print(f"case {i}: expected {'a clash' if clash else 'none'}, got {alone}")
                print(f"  a: {sorted(finder.local_names(os.path.join(root, names[0])))}")
                print(f"  b: {sorted(finder.local_names(os.path.join(root, names[1])))}")
        # Three files sharing one name among seven that share none: the
        # three land in three batches, the others fill the first, and the
        # batches are the same every run.
        paths = []
        for n in "xyz":
            path = os.path.join(root, f"three_{n}.cpp")
            with open(path, "w") as f:
                f.write("namespace {\nint armyTop() { return 0; }\n}\n")
            paths.append(os.path.relpath(path, root))
        for n in range(7):
            path = os.path.join(root, f"other_{n}.cpp")
            with open(path, "w") as f:
                f.write(f"namespace {{\nint helper{n}() {{ return {n}; }}\n}}\n")
            paths.insert(1, os.path.relpath(path, root))
        batches = finder.batches(root, paths)
        where = {f: i for i, batch in enumerate(batches) for f in batch}
        three = [p for p in paths if "three_" in p]
        if (len({where[p] for p in three}) != 3 or max(len(b) for b in batches) > 16
                or sum(len(b) for b in batches) != len(paths) or batches != finder.batches(root, paths)
                or len(batches) != 3):
            failures += 1
            print(f"ten files: expected the three clashing ones in three batches, got {batches}")
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} cases passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
