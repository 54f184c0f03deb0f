"""枪声音效: gunshots — pistol, shotgun, machine gun, ricochet, and a sci-fi laser gun."""

from catalogue import sound
from dsp import (Curve, Track, bandpass, decay, echo, fade, highpass, lowpass, modes, noise, reverb,
                 saturate, shape, tone)

CATEGORY = 15


def shot(rng, weight=1.0):
    """The report itself: a supersonic crack, a blast of gas, a low boom."""
    seconds = 0.45 * weight
    crack = highpass(shape(noise(seconds, rng), decay(seconds, 0.003, attack=0.0002)), 2000.0)
    blast = lowpass(shape(noise(seconds, rng), decay(seconds, 0.035 * weight, attack=0.0005)),
                    3500.0 / weight)
    boom = shape(tone(Curve((0.0, 110.0 / weight), (0.05, 42.0), exponential=True), seconds),
                 decay(seconds, 0.1 * weight, attack=0.001))
    report = saturate([0.9 * c + 1.0 * b + 1.2 * m for c, b, m in zip(crack, blast, boom)], 3.0)
    return fade(report, fade_out=0.1 * weight)


def outdoors(signal, tail=1.2):
    """Where a shot is heard: a big space and a late echo off a far wall."""
    return reverb(echo(signal, 0.28, feedback=0.25, repeats=2), tail=tail, room=0.8, damp=0.5,
                  wet=0.35)


def clack(rng, pitch=1.0):
    strike = shape(noise(0.006, rng), decay(0.006, 0.0015, attack=0.0003))
    steel = [(1900.0 * pitch, 0.03, 1.0), (3400.0 * pitch, 0.02, 0.7), (5200.0 * pitch, 0.015, 0.5)]
    return modes(strike, steel, tail=0.15)


@sound(CATEGORY, "gun_pistol.ogg", "手枪", favorite=True)
def pistol(rng):
    return outdoors(shot(rng))


@sound(CATEGORY, "gun_shotgun.ogg", "霰弹枪")
def shotgun(rng):
    track = Track(1.9)
    track.add(shot(rng, weight=1.6))
    # Racking the pump: back, then forward.
    slide = bandpass(noise(0.08, rng), 2500.0, q=1.0)
    slide = shape(slide, Curve((0.0, 0.0), (0.04, 0.3), (0.08, 0.0)))
    track.add(slide, at=0.95).add(clack(rng, 0.9), at=1.02, level=0.6)
    track.add(slide, at=1.22).add(clack(rng, 1.1), at=1.3, level=0.7)
    return outdoors(track.signal, tail=0.6)


@sound(CATEGORY, "gun_machine.ogg", "机枪扫射")
def machine_gun(rng):
    track = Track(1.5)
    for round_ in range(15):
        track.add(shot(rng, weight=rng.uniform(0.85, 1.0)),
                  at=round_ * 0.072 + rng.uniform(0, 0.004), level=rng.uniform(0.75, 1.0))
    return outdoors(track.signal)


@sound(CATEGORY, "gun_ricochet.ogg", "子弹跳弹")
def ricochet(rng):
    seconds = 0.8
    whine = tone(Curve((0.0, 3600.0), (seconds, 900.0), exponential=True), seconds,
                 vibrato=(30.0, 0.01))
    hiss = bandpass(noise(seconds, rng), Curve((0.0, 4000.0), (seconds, 1200.0)), q=4.0)
    fly = shape([w + 0.5 * h for w, h in zip(whine, hiss)],
                Curve((0.0, 0.0), (0.02, 1.0), (0.3, 0.7), (seconds, 0.0)))
    track = Track(1.3)
    track.add(shot(rng, weight=0.8))
    track.add(clack(rng, 1.3), at=0.1, level=0.5).add(fly, at=0.1, level=0.5)
    return outdoors(track.signal, tail=0.6)


@sound(CATEGORY, "gun_laser.ogg", "激光枪")
def laser_gun(rng):
    def pew():
        seconds = 0.2
        sweep = Curve((0.0, 2200.0), (seconds, 220.0), exponential=True)
        ray = tone(sweep, seconds, vibrato=(90.0, 0.05))
        edge = tone(sweep, seconds, "square")
        return shape([r + 0.2 * e for r, e in zip(ray, edge)], decay(seconds, 0.07, attack=0.002))
    track = Track(1.0)
    for k, at in enumerate((0.0, 0.22, 0.44)):
        track.add(pew(), at=at, level=1.0 - 0.1 * k)
    return reverb(lowpass(track.signal, 8000.0), tail=0.3, room=0.6, wet=0.2)
