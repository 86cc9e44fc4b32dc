"""Collects C++ array and table definitions for the generated reference headers.

Array names carry a prefix of their own per header, so that two headers in one namespace never
define the same inline variable. Floats are written so that C++ reads back the same float32
values; doubles are written to round trip.
"""
import numpy as np


class Writer:
    def __init__(self, prefix):
        self.prefix = prefix
        self.lines = []
        self.count = 0

    def array(self, kind, values):
        self.count += 1
        name = "%s%d" % (self.prefix, self.count)
        values = list(values)
        if kind == "float":
            body = ", ".join(repr(float(np.float32(v))) + "f" for v in values)
        elif kind == "int":
            body = ", ".join(str(int(v)) for v in values)
        else:
            body = ", ".join(repr(float(v)) for v in values)
        self.lines.append("inline constexpr %s %s[] = { %s };" % (kind, name, body or "0"))
        return name

    def table(self, struct, name, rows):
        self.lines.append("inline constexpr %s %s[] = {" % (struct, name))
        for row in rows:
            self.lines.append("    { %s }," % ", ".join(str(field) for field in row))
        self.lines.append("};")
        self.lines.append("")
