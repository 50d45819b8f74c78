#!/usr/bin/env python3
"""Writes the manual page of `tovanir` from its help text.

Usage: manpage.py TOVANIR VERSION OUTPUT

The commands, the options and the notes after them come from `tovanir help`, so the page says
what the program says; only the name line and the opening description are written here.
"""
import re
import subprocess
import sys

DESCRIPTION = """\
tovanir is the command-line host of Tovanir Chat. It works on the same conversation,
mini apps, settings and keys as the window program, tovanir-chat, for people who script.
A reply runs in the service's background mode: Ctrl-C stops it and asks the service to
cancel it, and one still under way when a run ends is finished by the resume command."""


def roff(text):
    """Text for a roff line: backslashes kept, option dashes as minus signs, no control dots."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])-+", lambda dashes: "\\-" * len(dashes.group()), text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def parse(help_text):
    """The usage line, the entries of each indented section, and the paragraphs after them."""
    lines = help_text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("Usage: "))
    usage = lines[start][len("Usage: "):]
    sections, notes, current = {}, [], None
    for line in lines[start + 1:]:
        if not line.strip():
            current = None
        elif re.fullmatch(r"[A-Z][a-z]+:", line):
            current = sections.setdefault(line[:-1], [])
        elif current is not None and line.startswith("  "):
            term, _, meaning = line.strip().partition("  ")
            current.append((term, meaning.strip()))
        elif notes and not notes[-1].endswith("."):
            notes[-1] += " " + line.strip()
        else:
            notes.append(line.strip())
    return usage, sections, notes


def page(usage, sections, notes, version):
    program, _, arguments = usage.partition(" ")
    out = [
        f'.TH TOVANIR 1 "" "Tovanir Chat {roff(version)}" "User Commands"',
        ".SH NAME",
        "tovanir \\- chat with OpenAI models, make images and run mini apps from a terminal",
        ".SH SYNOPSIS",
        f".B {roff(program)}",
        roff(arguments),
        ".SH DESCRIPTION",
        *[roff(line) for line in DESCRIPTION.splitlines()],
    ]
    for title, entries in sections.items():
        out.append(f".SH {title.upper()}")
        for term, meaning in entries:
            out += [".TP", f".B {roff(term)}"] + ([roff(meaning)] if meaning else [])
    if notes:
        out.append(".SH ENVIRONMENT")
        for note in notes:
            out += [".PP", roff(note)]
    return "\n".join(out) + "\n"


def main():
    program, version, output = sys.argv[1:]
    # The help goes to standard error, like every message of the program that is not a result.
    result = subprocess.run([program, "help"], capture_output=True, text=True, check=True)
    usage, sections, notes = parse(result.stderr)
    if "Commands" not in sections or not sections["Commands"]:
        sys.exit(f"manpage.py: no commands in the help of {program}")
    with open(output, "w", encoding="utf-8") as file:
        file.write(page(usage, sections, notes, version))


if __name__ == "__main__":
    main()
