#!/usr/bin/env python3
# Prints a C string literal holding the GBK bytes of each argument, for pasting texts into
# sources byte for byte (the sources themselves stay UTF-8).
import sys

for arg in sys.argv[1:]:
    data = arg.encode("gbk")
    out = []
    prev_hex = False
    for b in data:
        if 0x20 <= b < 0x7F and b not in (0x22, 0x5C) and not (prev_hex and chr(b) in "0123456789abcdefABCDEF"):
            out.append(chr(b)); prev_hex = False
        elif b == 0x5C:
            out.append("\\\\"); prev_hex = False
        elif b == 0x22:
            out.append('\\"'); prev_hex = False
        else:
            out.append("\\x%02X" % b); prev_hex = True
    print('"%s"  // %s (%d bytes)' % ("".join(out), arg, len(data)))
