#!/usr/bin/env python3
"""Writes the table of docs/levels.md from docs/levels.csv (what `countermarch level-stats --csv` wrote).

The table is everything after the line "<!-- table: made by scripts/levels-table.py -->"; the text above
it is kept as it stands. Run it from the checkout's top folder after measuring the levels again.
"""
import csv
import sys
from pathlib import Path

MARK = "<!-- table: made by scripts/levels-table.py -->"


def lost_to(row):
    kinds = []
    if int(row["full_bar_losses"]):
        kinds.append("bar")
    if int(row["fallen_attacker_losses"]):
        kinds.append("attacker")
    return " / ".join(kinds) or "none seen"


def table(rows):
    lines = [
        "| level | board | enemies (health) | fewest taps | checker states | gap | random wins | lost to |"
        " colours | hidden | spawners | blocked | operators |",
        "|---:|---|---|---:|---:|---:|---:|---|---:|---:|---:|---:|---|",
    ]
    for r in rows:
        if r["outcome"] != "measured":
            lines.append(f"| {r['level']} | {r['outcome']}: {r['winning_taps']} |||||||||||")
            continue
        lines.append(
            f"| {r['level']} | {r['board']} | {r['enemy_grid']} ({r['enemy_health']}) | {r['fewest_taps']} |"
            f" {r['checker_states']} | {r['gap']} | {float(r['win_share']) * 100:.1f}% | {lost_to(r)} |"
            f" {r['colours']} | {r['hidden']} | {r['spawners']} | {r['blocked']} | {r['operators']} |")
    return "\n".join(lines) + "\n"


def main():
    doc = Path("docs/levels.md")
    text = doc.read_text()
    if MARK not in text:
        sys.exit(f"{doc}: no line {MARK!r} to put the table after")
    with open("docs/levels.csv", newline="") as f:
        rows = list(csv.DictReader(f))
    doc.write_text(text[: text.index(MARK) + len(MARK)] + "\n\n" + table(rows))


if __name__ == "__main__":
    main()
