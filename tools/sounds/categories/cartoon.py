"""卡通音效: cartoon effects — pop, spring, zipper, squeaky toy, bonk on the head."""

from catalogue import sound
from dsp import (Curve, Track, bandpass, clicks, decay, highpass, modes, noise, reverb, shape,
                 tone, wobble)
from instruments import glass

CATEGORY = 14


@sound(CATEGORY, "cartoon_pop.ogg", "啵的一声", favorite=True)
def pop(rng):
    def cork(high, low):
        seconds = 0.12
        body = tone(Curve((0.0, high), (0.03, low), exponential=True), seconds)
        click = highpass(noise(seconds, rng), 2000.0)
        return shape([b + 0.3 * c for b, c in zip(body, click)],
                     decay(seconds, 0.025, attack=0.001))
    track = Track(0.5)
    track.add(cork(1100.0, 320.0)).add(cork(1300.0, 420.0), at=0.2, level=0.6)
    return reverb(track.signal, tail=0.15, room=0.4, wet=0.1)


@sound(CATEGORY, "cartoon_spring.ogg", "弹簧玩具")
def spring(rng):
    # A door-stop spring: a metal twang whose pitch wobbles hard, then settles.
    seconds = 1.4
    depth = Curve((0.0, 0.3), (seconds * 0.7, 0.02), (seconds, 0.0))
    twang = Track(seconds)
    for ratio, level in ((1.0, 1.0), (2.71, 0.4), (5.13, 0.15)):
        pitch = wobble(330.0 * ratio, seconds, Curve((0.0, 16.0), (seconds, 9.0)), depth)
        twang.add(tone(pitch, seconds), level=level)
    return shape(twang.signal, decay(seconds, 0.35, attack=0.003))


@sound(CATEGORY, "cartoon_zip.ogg", "拉链声")
def zipper(rng):
    # Teeth parting one by one, faster and faster.
    seconds = 0.6
    rate = Curve((0.0, 150.0), (0.45, 700.0), exponential=True)
    times, t = [], 0.02
    while t < 0.47:
        times.append(t)
        t += 1.0 / rate(t) * rng.uniform(0.9, 1.1)
    teeth = clicks(times, seconds, [rng.uniform(0.6, 1.0) for _ in times])
    metal = modes(teeth, [(3200.0, 0.006, 1.0), (5100.0, 0.004, 0.6), (7400.0, 0.003, 0.4)])
    rasp = bandpass(noise(seconds, rng), Curve((0.0, 2000.0), (0.45, 5000.0)), q=1.5)
    rasp = shape(rasp, Curve((0.0, 0.0), (0.1, 0.15), (0.45, 0.25), (0.5, 0.0)))
    return [m + r for m, r in zip(metal, rasp)]


@sound(CATEGORY, "cartoon_squeak.ogg", "吱吱玩具")
def squeaky_toy(rng):
    def squeak(high):
        seconds = 0.26
        pitch = wobble(Curve((0.0, high * 0.8), (0.08, high), (seconds, high * 0.85)), seconds,
                       38.0, 0.04)
        reed = bandpass(tone(pitch, seconds, "saw"), high * 1.1, q=2.0)
        air = bandpass(noise(seconds, rng), high * 1.5, q=2.0)
        envelope = Curve((0.0, 0.0), (0.02, 1.0), (0.2, 0.8), (seconds, 0.0))
        return shape([r + 0.15 * a for r, a in zip(reed, air)], envelope)
    track = Track(0.8)
    track.add(squeak(1900.0)).add(squeak(2200.0), at=0.4, level=0.9)
    return track.signal


@sound(CATEGORY, "cartoon_bonk.ogg", "敲脑袋")
def bonk(rng):
    seconds = 0.5
    knock = tone(Curve((0.0, 620.0), (0.12, 260.0), exponential=True), seconds)
    knock = shape(knock, decay(seconds, 0.08, attack=0.001))
    strike = shape(noise(0.005, rng), decay(0.005, 0.0015, attack=0.0005))
    hollow = modes(strike, [(480.0, 0.08, 1.0), (1250.0, 0.05, 0.5), (2100.0, 0.03, 0.3)],
                   tail=seconds - 0.005)
    track = Track(1.6)
    track.add(knock).add(hollow, level=0.8)
    # Dizzy stars circle the head.
    for k, name in enumerate(("E7", "C7", "G7", "E7")):
        track.add(glass(rng, name, 0.5), at=0.35 + k * 0.12, level=0.25)
    return reverb(track.signal, tail=0.2, room=0.5, wet=0.15)
