#!/usr/bin/env python3
"""Write a synthetic process log in the machine's text format.

The log is made up but behaves like a real run: a few minutes stopped at room
temperature, a heating ramp into phase 1, thermostat regulation with the
usual hysteresis ripple and the odd overshoot, a cool-down into phase 2, and
the machine stopped and cooling at the end.  Long runs repeat phase 1 / phase 2
cycles.  The same seed always gives the same file, byte for byte.

    python3 examples/make_log.py --hours 24 -o /tmp/day.log
    python3 examples/make_log.py --days 7 --seed 3 -o /tmp/week.log
"""

import argparse
import datetime
import random
import sys

ROOM = 20.0
PHASE1_SET = 115.0  # decarboxylation
PHASE2_SET = 85.0   # infusion

# Plant model, per second.  Heating at full power from room temperature takes
# roughly a quarter of an hour, and holding 115 needs about half power, which
# is what the real vessel does.
GAIN = 0.0025        # degrees per second per percent of effective power
LOSS = 0.0013        # fraction of the excess over room lost per second
ELEMENT_LAG = 0.06   # how quickly the element follows the relay (~17 s)

# Thermostat band: switching on below the set point and off just above it;
# the element lag then carries the temperature another degree or so past
# each switching point, giving the familiar +-1..2 degree ripple.
SWITCH_ON_BELOW = 0.6
SWITCH_OFF_ABOVE = 0.5


def fmt_temp(value):
    # The field is exactly five characters, so anything outside 0.0..999.9
    # would break the column layout.
    value = round(value, 1)
    value = min(max(value, 0.0), 999.9)
    return "%05.1f" % value


class Plant:
    def __init__(self, rng):
        self.rng = rng
        self.temp = ROOM + rng.uniform(-1.5, 1.5)
        self.element = 0.0      # effective power reaching the product, percent
        self.heater = False
        self.power = 0          # percent the controller asks for while on
        # Overshoot events: extra heat from outside the controller's reach
        # (a stirrer pause, a reaction running hot).  Kept as a separate
        # reservoir so it rises, then bleeds away over tens of seconds.
        self.extra = 0.0
        self.extra_rise = 0.0
        self.extra_left = 0
        self.next_event = rng.randint(400, 1100)

    def measured(self):
        return self.temp + self.extra + self.rng.gauss(0.0, 0.08)

    def maybe_start_overshoot(self, setpoint, reading):
        self.next_event -= 1
        if self.next_event > 0 or self.extra_left > 0:
            return
        # Only while regulating near the set point; during a ramp an
        # overshoot would be indistinguishable from the ramp itself.
        if abs(reading - setpoint) > 2.5:
            self.next_event = 60
            return
        self.next_event = self.rng.randint(400, 1100)
        # Pick the band first so that mild, medium and severe excursions all
        # turn up, not just whatever a single distribution favours.
        peak = self.rng.choice((
            self.rng.uniform(3.5, 5.0),
            self.rng.uniform(5.5, 7.0),
            self.rng.uniform(8.0, 9.5),
        ))
        rise = self.rng.randint(15, 40)
        self.extra_rise = peak / rise
        self.extra_left = rise

    def step(self, running, setpoint):
        reading = self.measured()
        if running:
            self.maybe_start_overshoot(setpoint, reading)
            if reading < setpoint - SWITCH_ON_BELOW:
                self.heater = True
            elif reading > setpoint + SWITCH_OFF_ABOVE:
                self.heater = False
        else:
            self.heater = False

        if self.heater:
            # Full power on a ramp; near the set point the controller uses a
            # fixed holding level (a little jitter from the mains supply), so
            # regulation is plain on/off with a ripple rather than a flat line.
            if reading < setpoint - 5.0:
                self.power = 100
            else:
                hold = 35.0 + 0.35 * setpoint + self.rng.uniform(-2.0, 2.0)
                self.power = int(min(100.0, hold))
        else:
            self.power = 0

        target = float(self.power)
        self.element += (target - self.element) * ELEMENT_LAG
        self.temp += GAIN * self.element - LOSS * (self.temp - ROOM)
        self.temp += self.rng.gauss(0.0, 0.015)

        if self.extra_left > 0:
            self.extra += self.extra_rise
            self.extra_left -= 1
        else:
            self.extra *= 0.97
            if self.extra < 0.01:
                self.extra = 0.0
        return reading


def plan(total, rng):
    """Split the run into (seconds, running, phase, set point) segments."""
    if total <= 0:
        return []
    idle = min(rng.randint(180, 300), max(total // 20, 1))
    cool = min(rng.randint(480, 720), max(total // 15, 1))
    middle = total - idle - cool
    if middle <= 0:
        return [(total, False, 0, 0.0)]

    segments = [(idle, False, 0, 0.0)]
    # One phase 1 / phase 2 cycle for a normal batch; longer runs chain
    # several batches of three to five hours each.
    cycles = []
    left = middle
    while left > 0:
        length = rng.randint(3 * 3600, 5 * 3600)
        if left - length < 2 * 3600:
            length = left
        cycles.append(length)
        left -= length
    for length in cycles:
        first = int(length * rng.uniform(0.5, 0.6))
        segments.append((first, True, 1, PHASE1_SET))
        segments.append((length - first, True, 2, PHASE2_SET))
    segments.append((cool, False, 0, 0.0))
    return [s for s in segments if s[0] > 0]


def generate(start, seconds, name, seed):
    rng = random.Random(seed)
    plant = Plant(rng)
    lines = [
        start.strftime("*DATE_TIME=%Y/%m/%d %H:%M:%S"),
        "PREP=" + name,
    ]
    append = lines.append
    for length, running, phase, setpoint in plan(seconds, rng):
        flag = "R" if running else "S"
        set_text = fmt_temp(setpoint)
        head = "#%s %d " % (flag, phase)
        for _ in range(length):
            reading = plant.step(running, setpoint)
            append("%s%s %s P=%03d %s" % (
                head, fmt_temp(reading), set_text, plant.power,
                "H" if plant.heater else "-"))
    return "\r\n".join(lines) + "\r\n"


def parse_start(text):
    for pattern in ("%Y-%m-%d %H:%M:%S", "%Y/%m/%d %H:%M:%S", "%Y-%m-%dT%H:%M:%S"):
        try:
            return datetime.datetime.strptime(text, pattern)
        except ValueError:
            pass
    raise argparse.ArgumentTypeError("expected YYYY-MM-DD HH:MM:SS, got %r" % text)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--start", type=parse_start,
                        default=parse_start("2023-12-20 09:12:45"),
                        help='first timestamp, "YYYY-MM-DD HH:MM:SS"')
    length = parser.add_mutually_exclusive_group()
    length.add_argument("--seconds", type=int, help="number of data lines")
    length.add_argument("--hours", type=float)
    length.add_argument("--days", type=float)
    parser.add_argument("--name", default="Olio CBD lotto 12/B",
                        help="preparation name written on the PREP= line")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("-o", "--output", help="output file (default: stdout)")
    args = parser.parse_args(argv)

    if args.seconds is not None:
        seconds = args.seconds
    elif args.hours is not None:
        seconds = int(round(args.hours * 3600))
    elif args.days is not None:
        seconds = int(round(args.days * 86400))
    else:
        seconds = 3 * 3600
    if seconds < 0:
        parser.error("the duration cannot be negative")
    try:
        args.name.encode("ascii")
    except UnicodeEncodeError:
        parser.error("the machine writes plain ASCII; use an ASCII name")
    if "\r" in args.name or "\n" in args.name:
        parser.error("the name must fit on one line")

    data = generate(args.start, seconds, args.name, args.seed).encode("ascii")
    if args.output:
        with open(args.output, "wb") as out:
            out.write(data)
    else:
        sys.stdout.buffer.write(data)
        sys.stdout.buffer.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
