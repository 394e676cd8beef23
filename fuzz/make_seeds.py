#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

The targets take their input through libFuzzer's FuzzedDataProvider: texts
come from the front (a text of random length ends at a backslash and the
character after it), numbers from the back, the last byte first.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = {"i1": 0, "i2": 1, "i4": 2, "l1": 3, "l2": 4, "l4": 5, "r4": 6, "r8": 7, "c8": 8, "c16": 9, "a": 10}


def text(t):
    """A text of random length: backslashes doubled, then its end mark."""
    return t.replace(b"\\", b"\\\\") + b"\\\n"


def from_back(numbers):
    """Bytes taken from the back in the given order."""
    return bytes(reversed(numbers))


def items(kinds):
    """Item count, then each item's kind and character length."""
    out = [len(kinds)]
    for kind, length in kinds:
        out += [KINDS[kind], length]
    return out


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def number_conversion():
    integers = [b"2147483647", b"-2147483648", b"-02147483648", b"007", b"+", b"16#FF", b"#ff", b"2#102",
                b"37#0", b"16#1#1", b"16#FFFFFFFF", b"-16#10", b"1.5", b"12\x1a", b"128"]
    reals = [b"1", b".5", b"-.5", b"1E2", b"1D2", b"1+2", b"1.0-2", b"0.1", b"123.45", b"1.5E", b"1.5+",
             b"   ", b"-0", b"1E5201", b"1E-400", b"1E39", b"3.40282346E38", b"1E-45", b"16777217.000000001",
             b"9007199254740995", b"12345678901234567890123456789", b" \t1.5e-3"]
    for i, t in enumerate(integers):
        write("number_conversion", "integer_%02d" % i, t + from_back([0, 40, 0]))
    for i, t in enumerate(reals):
        # mode 1: no scale factor or implied digits; mode 3: k and d from the input
        write("number_conversion", "real_%02d" % i, t + from_back([1, 40, 0]))
        write("number_conversion", "scaled_%02d" % i, t + from_back([3, 42, 2]))


def format_read():
    cases = [
        (b"(a)", [[("a", 2)], [("a", 20)]], b"h\n==\n(I5,19F8.2)\n"),
        (b"(I5,19F8.2)", [[("i4", 0), ("r4", 0), ("r4", 0)]], b"  101   28.55   28.01\n  102    1.5\n"),
        (b"(G7.2,2X,E10.3,EN9.2)", [[("i4", 0), ("r8", 0), ("r4", 0)]], b"   42    1.5E+02  3.1e4\n"),
        (b"(BZ,I3,F5.1,T2,A3,TL2,I2)", [[("i2", 0), ("r4", 0), ("a", 3), ("i1", 0)]], b" 1 2.5  7\n"),
        (b"(2(I2,1X),/,L2,Q)", [[("i4", 0), ("i4", 0), ("l4", 0), ("i4", 0)]], b"12 34\n T\n"),
        (b"(Z4,O5,B8,$)", [[("i4", 0), ("i2", 0), ("i1", 0)], [("i4", 0)]], b"00FF 0017 1010\n9\n"),
        (b"(2F6.2)", [[("c8", 0), ("c16", 0)]], b"  1.50 -2.00  3.0   4.0\n"),
        (b"(1P,E9.2,'x')", [[("r4", 0), ("r4", 0)]], b"  1.5E+00\n"),
    ]
    for i, (fmt, statements, data) in enumerate(cases):
        numbers = [len(statements)]
        for s in statements:
            numbers += items(s)
        numbers.append(0)  # blanks as nulls
        write("format_read", "seed_%02d" % i, text(fmt) + data + from_back(numbers))


def list_read():
    cases = [
        ([[("i4", 0), ("i4", 0)]] * 3, b"12 34\n  5,6\n7\n8\n"),
        ([[("i4", 0), ("i4", 0), ("i4", 0)]], b"3*7\n"),
        ([[("i2", 0), ("i4", 0), ("i4", 0), ("i4", 0)]], b"2*5/ 9\n1 2\n"),
        ([[("l4", 0), ("r4", 0), ("c8", 0), ("a", 4), ("a", 2)]], b".True. 1.5 (1.5,\n -2) 'ab''c' xyz\n"),
        ([[("c8", 0)], [("c16", 0)]], b"(1\x00,*1234)\n(1\x00,*1/\n"),
        ([[("a", 3), ("a", 3)]], b"2*'hi'\n"),
        ([[("i4", 0), ("i4", 0)]], b"1,,2\n,\n\x1a\n"),
        ([[("r8", 0)]], b"0." + b"0" * 300 + b"5\n"),
    ]
    for i, (statements, data) in enumerate(cases):
        numbers = [len(statements)]
        for s in statements:
            numbers += items(s)
        numbers.append(0)
        write("list_read", "seed_%02d" % i, data + from_back(numbers))


def value_bytes(kind, value):
    import struct
    packing = {"i1": "<b", "i2": "<h", "i4": "<i", "l4": "<i", "r4": "<f", "r8": "<d"}
    if kind == "a":
        return list(value)
    if kind in ("c8", "c16"):
        part = "<f" if kind == "c8" else "<d"
        return list(struct.pack(part, value[0]) + struct.pack(part, value[1]))
    return list(struct.pack(packing[kind], value))


def format_write():
    cases = [
        (b"(4F9.0)", [("r4", 1.0), ("r4", 22.0), ("r4", -3.0), ("r4", 4.5)]),
        (b"(1X,I5,G10.3,E12.4,EN12.3,ES10.2)", [("i4", -42), ("r8", 0.5), ("r8", 1e10), ("r4", 12345.0),
                                              ("r8", -0.001)]),
        (b"(SP,3I4.2,L3,A5)", [("i1", 7), ("i2", -300), ("i4", 0), ("l4", 1), ("a", b"abc")]),
        (b"(Z8,O12,B33,Z)", [("i4", 255), ("i4", -1), ("i4", 5), ("r8", 1.0)]),
        (b"(G10.280)", [("r4", 1.0)]),
        (b"(G10.2E2147483647)", [("r4", 1.0)]),
        (b"(2147483647X,I2147483647)", [("i4", 1)]),
        (b"(B1801465665,A)", [("i4", 1)]),
        (b"('a',T5,'b',TL3,I1,/,2F5.1)", [("i4", 9), ("c8", (1.5, -2.0))]),
        (b"(E10.3E1,D12.4,G9.2,F6.1)", [("r4", float("inf")), ("r8", float("nan")), ("r4", 1e-30), ("r8", -0.0)]),
    ]
    for i, (fmt, values) in enumerate(cases):
        for console in (0, 1):
            described = [(k, len(v) if k == "a" else 0) for k, v in values]
            numbers = [console, 1 + i % 8, 1] + items(described)
            for kind, v in values:
                numbers += value_bytes(kind, v)
            write("format_write", "seed_%02d_%d" % (i, console), text(fmt) + from_back(numbers))


def whole_run():
    examples = os.path.join(HERE, "..", "examples")
    table = open(os.path.join(examples, "kavlot.txt"), "rb").read()
    data = open(os.path.join(examples, "data.txt"), "rb").read()
    # shape 3: the files keep their own headers
    write("whole_run", "example", text(table) + data + bytes([3]))
    small = b"1 1\n2 2\n3 3\n4 4\n5 0\n"
    record = b"".join(b"%8.2f" % (v / 4) for v in range(19))
    write("whole_run", "small", text(small) + b"(I5,19F8.2)\n" + b"".join(b"%5d" % n + record + b"\n" for n in range(1, 6))
          + bytes([0]))
    write("whole_run", "no_header", text(small) + b"(I5)\n1\n" + bytes([2]))
    write("whole_run", "bad_value", text(b"1 x\n") + b"(I5)\n1\n" + bytes([0]))
    write("whole_run", "overflow", text(b"1 1\n") + b"(I1,18X,F5.0)\n" + b"1" + b" " * 18 + b"3E38\n" * 1 +
          b"1" + b" " * 18 + b"3E38\n" + bytes([0]))
    write("whole_run", "long_format", text(small) + b"(" + b"I5," * 30 + b")\n1\n" + bytes([0]))


class Picks:
    """Numbers in the order a target takes them with ConsumeIntegralInRange,
    each as the bytes it takes from the back of the input."""

    def __init__(self):
        self.taken = []

    def pick(self, value, low, high):
        span, count = high - low, 0
        while count < 8 and span >> (8 * count) > 0:
            count += 1
        self.taken += list((value - low).to_bytes(count, "big"))
        return self

    def data(self):
        return bytes(reversed(self.taken))


# The planned-read target's layouts, element by element, as its generator
# takes them: a data descriptor (kind 0 I, 1 F, 3 E; a count of 2 to 4), a
# control step by its number, or a group of elements with a count.
def data_descriptor(p, kind, w, d=0, count=1):
    p.pick(0, 0, 9).pick(kind, 0, 5).pick(0 if count == 1 else count + 3, 0, 7)
    if count == 1:
        p.pick(1, 0, 7)  # no count written
    if kind == 0:
        p.pick(w, 1, 12).pick(1, 0, 3)
    elif kind == 1:
        p.pick(w, 1, 24).pick(d, 0, min(w - 1, 12))
    else:
        p.pick(w, 3, 26).pick(d, 0, max(w - 6, 0)).pick(1, 0, 2)  # no exponent width


def skip(p, n):
    p.pick(5, 0, 9).pick(0, 0, 9).pick(1, 0, 3).pick(n, 1, 9)


def control(p, number, *more):
    p.pick(5, 0, 9).pick(number, 0, 9)
    for value, low, high in more:
        p.pick(value, low, high)


def planned_read():
    usual = [lambda p: data_descriptor(p, 0, 8)] + [lambda p: data_descriptor(p, 1, 10, 3, 4)] * 4 + \
            [lambda p: data_descriptor(p, 1, 10, 3, 3)]
    exponents = [lambda p: data_descriptor(p, 0, 6)] + [lambda p: data_descriptor(p, 3, 12, 4, 4)] * 3
    def group_of_skip_and_field(p):
        p.pick(8, 0, 9).pick(2, 1, 5)
        skip(p, 1)
        data_descriptor(p, 1, 7, 2)
        p.pick(6, 0, 7)  # three times
    grouped = [lambda p: skip(p, 1), lambda p: data_descriptor(p, 0, 5), group_of_skip_and_field]
    scaled = [lambda p: data_descriptor(p, 0, 4), lambda p: control(p, 4, (2, -3, 3)),
              lambda p: data_descriptor(p, 1, 8, 2, 2), lambda p: control(p, 5, (1, 0, 1)),
              lambda p: data_descriptor(p, 1, 9, 3, 2)]
    # name: elements, records, small buffer, changes (position, side, kind, extra)
    cases = {
        "usual": (usual, 60, 37, []),
        "usual_changed": (usual, 60, 61, [(700, 2, 8, (1, 0, 9)), (1500, 0, 1, (0, 0, 1))]),
        "exponents": (exponents, 40, 50, []),
        "exponents_cut": (exponents, 40, 29, [(1000, 1, 12, (1, 0, 1))]),
        "grouped": (grouped, 80, 23, [(300, 2, 9, (4, 0, 9))]),
        "scaled_blank_zero": (scaled, 50, 41, []),
    }
    for name, (elements, records, buffer, changes) in cases.items():
        p = Picks().pick(len(elements), 1, 8)
        for element in elements:
            element(p)
        p.pick(20260101 + records, 0, 2 ** 64 - 1).pick(records, 2, 100).pick(0, 0, 2).pick(0, 0, 8)
        p.pick(0 if name.endswith("blank_zero") else 1, 0, 7).pick(buffer, 3, 97).pick(len(changes), 0, 6)
        for at, side, kind, extra in changes:
            p.pick(at, 0, 2 ** 32 - 1).pick(side, 0, 2).pick(kind, 0, 12).pick(*extra)
        write("planned_read", name, p.data())


number_conversion()
format_read()
list_read()
format_write()
whole_run()
planned_read()
