#!/usr/bin/env python3
"""doxify-comments.py HEADER...: turns the plain comments of public headers
into Doxygen comments without changing code, for `./vello docs`: a comment
block right before a declaration becomes ///, a comment after a declaration
on its line becomes ///<, and the opening block of the file gets \\file.
Comments inside function bodies stay as they are. Declarations that share one
comment need a member group (///@{ ... ///@}) by hand."""
import re, sys

def stripped(line):
    return line.strip()

def is_plain_comment(line):
    s = stripped(line)
    return s.startswith("//") and not s.startswith("///")

def is_decl_start(line):
    s = stripped(line)
    if s == "" or s.startswith("//") or (s.startswith("#") and not s.startswith("#define")) or s.startswith("}"):
        return False
    if s in ("private:", "public:", "protected:") or s.startswith("namespace") or s.startswith("template <typename, typename>"):
        return False
    return True

def indent_of(line):
    return re.match(r"\s*", line).group(0)

def to_doc(line):
    return re.sub(r"^(\s*)//", r"\1///", line, count=1)

def trailing(line):
    if stripped(line).startswith("#") or stripped(line).startswith("//"):
        return line
    m = re.match(r'^(\s*\S.*?)(\s+)//(?!/)(\s?)(.*)$', line)
    if m and '"' not in m.group(1) and m.group(1).strip() not in ("}", "};"):
        return m.group(1) + m.group(2) + "///<" + m.group(3) + m.group(4)
    return line

def convert(text):
    lines = text.split("\n")
    out = []
    n = len(lines)
    i = 0
    if n and is_plain_comment(lines[0]):
        j = 0
        while j < n and is_plain_comment(lines[j]):
            j += 1
        out.append(indent_of(lines[0]) + "/// \\file")
        out.extend(to_doc(l) for l in lines[0:j])
        i = j
    stack = []  # one entry per open brace: True for a function body
    def track(line):
        code = re.sub(r'"(\\.|[^"\\])*"', '""', re.sub(r"//.*$", "", line))
        opens_scope = re.match(r"^\s*(template\s*<.*>\s*)?(class|struct|union|namespace|enum)\b", code) is not None
        for ch in code:
            if ch == "{":
                stack.append(not opens_scope)
            elif ch == "}" and stack:
                stack.pop()
    while i < n:
        line = lines[i]
        if is_plain_comment(line) and any(stack):
            out.append(line)
            i += 1
            continue
        if is_plain_comment(line):
            j = i
            while j < n and is_plain_comment(lines[j]):
                j += 1
            if j < n and is_decl_start(lines[j]):
                block = [to_doc(l) for l in lines[i:j]]
                out.extend(block)
            else:
                out.extend(lines[i:j])
            i = j
            continue
        out.append(trailing(line) if not any(stack) else line)
        track(line)
        i += 1
    return "\n".join(out)

for path in sys.argv[1:]:
    with open(path) as f:
        text = f.read()
    new = convert(text)
    if new != text:
        with open(path, "w") as f:
            f.write(new)
