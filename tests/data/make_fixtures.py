#!/usr/bin/env python3
"""Writes the hand-made repository file fixtures of this folder.

Each item is built here from the file layout itself (length, XOR chain, decimal text), not
with the program's own writer, so that the tests compare the program against an
independent encoding. Run it from this folder; the outputs are committed.
"""

import struct


def s(text):
    data = text.encode("latin-1") if isinstance(text, str) else text
    out = bytearray(struct.pack("<I", len(data)))
    prev = len(data) & 0xFF
    for c in data:
        out.append(c ^ prev)
        prev = c
    return bytes(out)


def n(text):
    # Numbers are items holding their decimal text, given here literally.
    return s(text)


CAT = "{D11C374C-1C83-4EFF-BA08-4076386DB2A8}"
PRJ = "{B5F26C6D-8E6E-442D-BDD0-E5F4FB36FF27}"
FIL = "{99F0F15D-CA7B-4A65-B55D-E99BA3144F5B}"
HIS = "{382B4703-964C-4E47-9AA8-AA50AA9C1621}"
REC = "{41200E7D-784D-4024-BFCD-F55ADF76B3B8}"


def file_record(id_, size, folder, name, stored, state, version="10"):
    return s(FIL) + n(version) + n(id_) + n(size) + s(folder) + s(name) + s(stored) + n(state)


def project(last, create, folders, id_, name, files, next_id, backups, version="10"):
    out = s(PRJ) + n(version) + n(last) + n(create) + n(str(len(folders)))
    for line in folders:
        out += s(line)
    out += n(id_) + s(name) + n(str(len(files)))
    for f in files:
        out += f
    return out + n(next_id) + n(backups)


demo = project("45358.5", "45000.25", ["Demo", "\tsrc", "\t\tlib", "\tdoc"], "0", "Demo",
               [file_record("0", "120", "Demo\\src\\", "/home/u/demo/main.c", "0\\0", "3"),
                file_record("2", "0", "Demo\\", "/home/u/demo/read me.txt", "0\\2", "0")],
               "3", "1")
empty = project("-1", "45001.125", ["Empty"], "1", "Empty", [], "7", "0")

with open("catalogue-two-projects.bin", "wb") as f:
    f.write(s(CAT) + n("11") + n("2") + demo + empty + n("0"))

# The same catalogue as written under regional settings with a comma as decimal separator.
demo_comma = project("45358,5", "45000,25", ["Demo", "\tsrc", "\t\tlib", "\tdoc"], "0", "Demo",
                     [file_record("0", "120", "Demo\\src\\", "/home/u/demo/main.c", "0\\0", "3"),
                      file_record("2", "0", "Demo\\", "/home/u/demo/read me.txt", "0\\2", "0")],
                     "3", "1")
empty_comma = project("-1", "45001,125", ["Empty"], "1", "Empty", [], "7", "0")
with open("catalogue-comma.bin", "wb") as f:
    f.write(s(CAT) + n("11") + n("2") + demo_comma + empty_comma + n("1"))

# A history of two check-ins: one adding two files, one changing and deleting.
rec1 = s(REC) + n("10") + n("45358.5") + n("2") + s("First import") + s("") + n("2") + \
    n("0") + s("/home/u/demo/main.c") + s("Add   ") + \
    n("1") + s("/home/u/demo/logo.bmp") + s("Add   ")
rec2 = s(REC) + n("10") + n("45359.75") + n("0") + n("3") + \
    n("0") + s("/home/u/demo/main.c") + s("ChangeMdf,1,int x;\r\nDel,3,}\r\n") + \
    n("1") + s("/home/u/demo/logo.bmp") + s("ChangeBackup/opt/q/database/0/1,0") + \
    n("1") + s("/home/u/demo/logo.bmp") + s("Delete")
rec3 = s(REC) + n("10") + n("45360") + n("0") + n("0")
with open("history-three-checkins.bin", "wb") as f:
    f.write(s(HIS) + n("10") + n("3") + rec1 + rec2 + rec3)
