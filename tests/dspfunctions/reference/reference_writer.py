"""Helpers shared by the reference-table scripts: seeded single-precision inputs and a writer of
C++ arrays whose floats and doubles read back exactly."""
import numpy as np

rng = np.random.RandomState(20240611)


def signal(n):
    return rng.uniform(-1.0, 1.0, n).astype(np.float32)


def floats(values):
    return ", ".join(repr(float(np.float32(v))) + "f" for v in values)


def doubles(values):
    return ", ".join(repr(float(v)) for v in values)


class Writer:
    def __init__(self):
        self.lines = []
        self.count = 0

    def array(self, kind, values):
        self.count += 1
        name = "v%d" % self.count
        body = floats(values) if kind == "float" else doubles(values)
        if len(values) == 0:
            body = "0"
        self.lines.append("inline constexpr %s %s[] = { %s };" % (kind, name, body))
        return name

    def table(self, struct, name, rows):
        self.lines.append("inline constexpr %s %s[] = {" % (struct, name))
        for row in rows:
            self.lines.append("    { %s }," % ", ".join(str(field) for field in row))
        self.lines.append("};")
        self.lines.append("")

    def write(self, path, preamble, namespace):
        """Writes the preamble (which opens the namespace), the arrays and tables, and the
        namespace's end."""
        with open(path, "w") as out:
            out.write(preamble)
            out.write("\n".join(self.lines))
            out.write("\n} // namespace %s\n" % namespace)
        print("wrote", path)
