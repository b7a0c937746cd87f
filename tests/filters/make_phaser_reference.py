#!/usr/bin/env python3
"""Independent reference for the phaser with feedback and a moving sweep.

A plain-Python rendering of the stereo phaser's published per-frame
algorithm (six first-order all-pass stages per channel, one sine LFO,
feedback from the last stage to the chain input, all-pass output added to
the dry signal), run for 400 frames from the state the test sets up. Prints
the checkpoint rows pasted into PhaserTest.cpp.

Run:  python3 tests/filters/make_phaser_reference.py
"""
import math

TWO_PI = 2.0 * math.pi
FRAMES = 400
SAMPLE_RATE = 2000.0   # low, so the LFO sweeps a wide range in few frames
RATE = 0.75            # "Phaser Rate": 3 Hz
FEEDBACK = 0.8         # "Phaser FB": scaled by 0.999
DEPTH = 0.6
START_PHASE = 6.0      # the phase wraps past 2 pi after a few frames


def left_input(n):
    return 0.5 * math.sin(0.19 * n)


def right_input(n):
    return 1.0 if n == 0 else ((n * 37) % 101) / 101.0 - 0.5


def run():
    sweep_min = 880.0 / 44100.0
    sweep_max = 3200.0 / 44100.0
    feedback = FEEDBACK * 0.999
    increment = RATE / SAMPLE_RATE * TWO_PI * 4.0
    phase = START_PHASE
    states = {"left": [0.0] * 6, "right": [0.0] * 6}
    last = {"left": 0.0, "right": 0.0}
    out = []
    for n in range(FRAMES):
        s = math.sin(phase)
        phase += increment
        if phase >= TWO_PI:
            phase -= TWO_PI
        d = sweep_min + (sweep_max - sweep_min) * (s + 1) * 0.5
        a = (1 - d) / (1 + d)
        frame = []
        for channel, x in (("left", left_input(n)), ("right", right_input(n))):
            u = x + feedback * last[channel]
            st = states[channel]
            for k in range(6):
                y = st[k] - a * u
                st[k] = a * y + u
                u = y
            last[channel] = u
            frame.append(x + DEPTH * u)
        out.append(frame)
    return out


def main():
    out = run()
    for n in list(range(0, FRAMES, 25)) + [FRAMES - 1]:
        print("        {%d, %.17g, %.17g}," % (n, out[n][0], out[n][1]))


if __name__ == "__main__":
    main()
