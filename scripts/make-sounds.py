#!/usr/bin/env python3
"""Synthesises the game's short sound effects into assets/sounds/ as 16-bit mono WAV files.

Every sound is built from a few sine partials under an attack-decay envelope, so the files are small,
reproducible byte for byte and free of any outside recording. Run it again after changing a recipe:

    python3 scripts/make-sounds.py [output-dir]
"""

import math
import os
import struct
import sys
import wave

RATE = 22050


def envelope(t, length, attack, curve):
    """Linear attack, then an exponential-like fall to silence at `length`."""
    if t < attack:
        return t / attack
    rest = (t - attack) / max(length - attack, 1e-6)
    return max(0.0, 1.0 - rest) ** curve


def tone(length, partials, attack=0.004, curve=2.0, sweep=0.0, gain=0.8, rate=RATE):
    """Samples of a sum of partials (frequency, amplitude); `sweep` bends the pitch by that factor."""
    count = int(length * rate)
    out = []
    phases = [0.0] * len(partials)
    for i in range(count):
        t = i / rate
        bend = 1.0 + sweep * (t / length)
        value = 0.0
        for k, (freq, amp) in enumerate(partials):
            phases[k] += 2.0 * math.pi * freq * bend / rate
            value += amp * math.sin(phases[k])
        out.append(value * envelope(t, length, attack, curve) * gain)
    return out


def sequence(*parts, gap=0.0):
    out = []
    for part in parts:
        out.extend(part)
        out.extend([0.0] * int(gap * RATE))
    return out


def write(directory, name, samples, rate=RATE):
    path = os.path.join(directory, name)
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.95 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)
    return path


SOUNDS = {
    # A soldier tile tapped: a short, bright wooden tick.
    "click.wav": lambda: tone(0.06, [(1760, 1.0), (2640, 0.35), (880, 0.25)], attack=0.002, curve=3.0),
    # An interface button: a softer, lower blip with a slight upward bend.
    "ui_button_click.wav": lambda: tone(0.09, [(660, 1.0), (1320, 0.3)], attack=0.003, curve=2.5, sweep=0.15),
    # Three soldiers merge: a rising pair of notes.
    "merge.wav": lambda: sequence(
        tone(0.08, [(523.25, 1.0), (1046.5, 0.3)]), tone(0.14, [(783.99, 1.0), (1567.98, 0.3)]), gap=0.01
    ),
    # A hit in battle: a low thump falling in pitch.
    "hit.wav": lambda: tone(0.12, [(180, 1.0), (90, 0.6), (360, 0.2)], attack=0.002, curve=2.2, sweep=-0.4),
    # The level is won: a bright major arpeggio.
    "win.wav": lambda: sequence(
        tone(0.10, [(523.25, 1.0), (1046.5, 0.25)]),
        tone(0.10, [(659.25, 1.0), (1318.5, 0.25)]),
        tone(0.10, [(783.99, 1.0), (1567.98, 0.25)]),
        tone(0.30, [(1046.5, 1.0), (2093.0, 0.25)], curve=1.5),
        gap=0.01,
    ),
    # The level is lost: two falling notes.
    "lose.wav": lambda: sequence(
        tone(0.16, [(392.0, 1.0), (196.0, 0.3)]), tone(0.32, [(293.66, 1.0), (146.83, 0.3)], curve=1.5), gap=0.02
    ),
    # Coins land in the money panel: a quick glassy ping.
    "coin.wav": lambda: tone(0.15, [(1975.5, 1.0), (2637.0, 0.5)], attack=0.002, curve=2.8),
    # A tap on a soldier with no way out: a dull double knock, low and short.
    "blocked.wav": lambda: sequence(
        tone(0.05, [(220, 1.0), (330, 0.3)], attack=0.002, curve=3.0),
        tone(0.07, [(185, 1.0), (277, 0.3)], attack=0.002, curve=3.0),
        gap=0.03,
    ),
    # A soldier takes its place in the bar: a soft wooden drop.
    "land.wav": lambda: tone(0.08, [(587.33, 1.0), (1174.66, 0.2), (293.66, 0.3)], attack=0.002, curve=2.6, sweep=-0.1),
    # An enemy falls: a falling growl with a short tail.
    "enemy_fall.wav": lambda: tone(0.35, [(140, 1.0), (70, 0.7), (210, 0.2)], attack=0.004, curve=1.8, sweep=-0.55),
    # One of ours falls: a thin descending whistle.
    "soldier_fall.wav": lambda: tone(0.3, [(880, 1.0), (440, 0.3)], attack=0.004, curve=1.6, sweep=-0.6),
    # An ability is carried out: a quick rising sparkle.
    "ability.wav": lambda: sequence(
        tone(0.06, [(880, 1.0), (1760, 0.3)]),
        tone(0.06, [(1174.66, 1.0), (2349.3, 0.3)]),
        tone(0.12, [(1567.98, 1.0), (3135.96, 0.25)], curve=1.8),
        gap=0.005,
    ),
    # An ability says no: a short low buzz that bends down.
    "ability_refused.wav": lambda: tone(0.18, [(155.56, 1.0), (311.13, 0.5), (466.16, 0.25)], attack=0.003, curve=1.4, sweep=-0.12),
    # The quiet loop under the game: a slow four-bar pattern of soft notes, made at a lower rate to stay
    # small. It starts and ends on silence, so the loop point does not click.
    "music.wav": lambda: music(),
}

MUSIC_RATE = 11025


def music():
    """Four bars of a gentle arpeggio over a low note, 120 beats a minute: 8 seconds in all."""
    beat = 0.25
    bars = [  # the bass note, then the notes of the arpeggio
        (130.81, [261.63, 329.63, 392.0, 523.25]),
        (110.0, [220.0, 261.63, 329.63, 440.0]),
        (87.31, [174.61, 220.0, 261.63, 349.23]),
        (98.0, [196.0, 246.94, 293.66, 392.0]),
    ]
    out = []
    for bass, notes in bars:
        low = tone(beat * 8, [(bass, 0.55)], attack=0.02, curve=1.2, gain=0.6, rate=MUSIC_RATE)
        high = []
        for k in range(8):
            high.extend(tone(beat, [(notes[k % 4], 0.5), (notes[k % 4] * 2, 0.08)], attack=0.01, curve=1.8,
                             gain=0.5, rate=MUSIC_RATE))
        out.extend(a + b for a, b in zip(low, high))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(directory, exist_ok=True)
    for name, make in SOUNDS.items():
        print(write(directory, name, make(), MUSIC_RATE if name == "music.wav" else RATE))


if __name__ == "__main__":
    main()
