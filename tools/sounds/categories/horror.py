"""恐怖音效: horror — a dread drone, a heartbeat, a creaking door, a scream, thunder."""

from catalogue import sound
from dsp import (Curve, Track, bandpass, brown_noise, clicks, decay, fade, highpass, lowpass,
                 modes, noise, reverb, samples, saturate, shape, tone, vowel_track, voice,
                 wobble)

CATEGORY = 13


@sound(CATEGORY, "horror_drone.ogg", "阴森低鸣", favorite=True)
def dread_drone(rng):
    seconds = 5.6
    track = Track(seconds)
    # Two close low notes beat against each other; the tritone above unsettles.
    for freq, level in ((55.0, 0.5), (57.2, 0.4), (77.8, 0.3), (110.6, 0.15)):
        track.add(tone(freq, seconds, "saw"), level=level)
    dark = lowpass(track.signal, Curve((0.0, 200.0), (3.0, 900.0), (seconds, 300.0),
                                       exponential=True))
    wind = bandpass(noise(seconds, rng), wobble(700.0, seconds, 0.3, 0.4), q=3.0)
    mixed = [d + 0.35 * w for d, w in zip(dark, wind)]
    swell = Curve((0.0, 0.0), (1.5, 0.8), (4.0, 1.0), (seconds, 0.0))
    return reverb(shape(mixed, swell), tail=0.0, room=0.85, wet=0.4)


@sound(CATEGORY, "horror_heartbeat.ogg", "心跳声")
def heartbeat(rng):
    def thump(pitch, seconds=0.18):
        body = tone(Curve((0.0, pitch * 1.6), (0.05, pitch), exponential=True), seconds)
        return shape(body, decay(seconds, 0.05, attack=0.01))
    track = Track(4.6)
    period = 0.85
    for beat in range(5):
        at = beat * period
        track.add(thump(52.0), at=at).add(thump(62.0, 0.14), at=at + 0.24, level=0.7)
    return saturate(lowpass(track.signal, 300.0), 1.5)


@sound(CATEGORY, "horror_creak.ogg", "开门吱呀")
def door_creak(rng):
    # A hinge sticks and slips: an uneven train of ticks, each ringing the wood.
    seconds = 2.8
    rate = Curve((0.0, 40.0), (0.6, 90.0), (1.3, 140.0), (2.0, 70.0), (2.6, 30.0))
    times = []
    t = 0.05
    while t < seconds - 0.2:
        times.append(t)
        t += 1.0 / rate(t) * rng.uniform(0.85, 1.15)
    loud = Curve((0.0, 0.3), (0.5, 1.0), (2.0, 0.8), (seconds, 0.2))
    ticks = clicks(times, seconds, [loud(t) * rng.uniform(0.6, 1.0) for t in times])
    wood = [(380.0, 0.04, 1.0), (870.0, 0.03, 0.8), (1520.0, 0.02, 0.6), (2650.0, 0.015, 0.4),
            (3900.0, 0.01, 0.3)]
    return reverb(modes(ticks, wood), tail=0.5, room=0.75, wet=0.25)


@sound(CATEGORY, "horror_scream.ogg", "惊声尖叫", favorite=True)
def scream(rng):
    seconds = 2.2
    pitch = wobble(Curve((0.0, 650.0), (0.25, 1050.0), (1.6, 980.0), (seconds, 700.0),
                         exponential=True), seconds, 6.5, 0.03)
    mouth = vowel_track((0.0, "a"), (1.5, "ae"), (seconds, "a"), scale=1.25)
    loud = Curve((0.0, 0.0), (0.1, 1.0), (1.6, 0.9), (seconds, 0.0))
    cry = voice(seconds, pitch, mouth, loud, loud.scaled(0.5), rng, jitter=0.03, shimmer=0.2,
                width=1.5)
    return reverb(saturate(cry, 3.0), tail=1.0, room=0.85, wet=0.4)


@sound(CATEGORY, "horror_thunder.ogg", "雷声轰鸣")
def thunder(rng):
    seconds = 5.5
    track = Track(seconds)
    # The crack: a few close, bright bursts.
    for k in range(4):
        burst = highpass(shape(noise(0.12, rng), decay(0.12, 0.02)), 1500.0)
        track.add(burst, at=0.05 + k * rng.uniform(0.03, 0.08), level=rng.uniform(0.5, 1.0))
    # The rumble: deep noise that rolls in waves and dies away.
    rumble = lowpass(brown_noise(seconds, rng), 250.0)
    rolls = [0.0] * len(rumble)
    level = 1.0
    t = 0.1
    while t < seconds:
        start = samples(t)
        width = rng.uniform(0.3, 0.8)
        for i in range(start, min(len(rolls), start + samples(width))):
            x = (i - start) / samples(width)
            rolls[i] = max(rolls[i], level * (1.0 - x) * min(1.0, x * 8))
        level *= rng.uniform(0.6, 0.85)
        t += rng.uniform(0.3, 0.7)
    track.add(shape(rumble, rolls), level=1.6)
    return fade(reverb(saturate(track.signal, 1.5), tail=0.0, room=0.85, wet=0.3), fade_out=1.0)
