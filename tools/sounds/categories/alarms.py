"""警报音效: sirens, alarm clocks and klaxons."""

from catalogue import sound
from dsp import Curve, Track, concat, fade, lowpass, reverb, saturate, shape, silence, tone

CATEGORY = 12


def siren_tone(pitch, seconds, brightness=4000.0):
    """A siren horn: a hollow, bright tone (square and triangle) through a horn's low-pass."""
    square = tone(pitch, seconds, "square")
    hollow = tone(pitch, seconds, "triangle")
    return lowpass([0.4 * s + 0.6 * h for s, h in zip(square, hollow)], brightness)


@sound(CATEGORY, "alarm_police.ogg", "警笛", favorite=True)
def police_wail(rng):
    points = []
    for cycle in range(2):
        start = cycle * 2.1
        points += [(start, 650.0), (start + 1.0, 1500.0), (start + 2.1, 650.0)]
    seconds = 4.3
    wail = Curve(*points, exponential=True)
    near = siren_tone(wail, seconds)
    far = siren_tone(lambda t: wail(t) * 1.01, seconds)
    return reverb([0.6 * a + 0.4 * b for a, b in zip(near, far)], tail=0.4, room=0.7, wet=0.2)


@sound(CATEGORY, "alarm_hilo.ogg", "双音警报")
def hi_lo(rng):
    # One unbroken tone stepping between two pitches: no click at the changes.
    points = []
    for i in range(9):
        f = 960.0 if i % 2 == 0 else 770.0
        points += [(i * 0.45 + 0.002, f), (i * 0.45 + 0.448, f)]
    horn = siren_tone(Curve(*points), 9 * 0.45, 3000.0)
    return reverb(fade(horn, fade_out=0.02), tail=0.3, room=0.6, wet=0.15)


@sound(CATEGORY, "alarm_air_raid.ogg", "防空警报")
def air_raid(rng):
    seconds = 5.6
    pitch = Curve((0.0, 140.0), (2.6, 500.0), (3.8, 520.0), (seconds, 200.0), exponential=True)
    low = tone(pitch, seconds, "saw")
    high = tone(lambda t: pitch(t) * 1.2, seconds, "saw")
    body = lowpass([0.5 * a + 0.5 * b for a, b in zip(low, high)], 1800.0)
    swell = Curve((0.0, 0.1), (1.5, 0.9), (4.0, 1.0), (seconds, 0.0))
    return reverb(shape(body, swell), tail=0.0, room=0.85, wet=0.35)


@sound(CATEGORY, "alarm_clock.ogg", "闹钟")
def alarm_clock(rng):
    beep = fade(lowpass(tone(2048.0, 0.07, "square"), 6000.0), 0.002, 0.002)
    gap = silence(0.07)
    group = concat(beep, gap, beep, gap, beep, gap, beep, silence(0.45))
    return concat(group, group, group, group)


@sound(CATEGORY, "alarm_red.ogg", "红色警报")
def red_alert(rng):
    whoop = tone(Curve((0.0, 300.0), (0.7, 820.0), exponential=True), 0.7, "saw")
    whoop = saturate(lowpass(whoop, 3000.0), 2.0)
    track = Track(3.7)
    for i in range(4):
        track.add(whoop, at=i * 0.9)
    return reverb(track.signal, tail=0.3, room=0.7, wet=0.2)
