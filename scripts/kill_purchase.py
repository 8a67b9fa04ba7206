#!/usr/bin/env python3
"""Kills the real game (SIGKILL) during a scripted purchase, many times, and counts torn ones.

    python3 scripts/kill_purchase.py [--binary build/curbside] [--kills 500] [--jobs 4] [--seed N]

Each run starts from a save holding 72,000 coins, plays the garage headless to car 8 (60,000
coins) and buys it, and is killed at a random moment: half of the runs anywhere in the session,
half within 0.6 ms after the game logs the drive button's press (the purchase's
own writes follow at once). Then the save is read as the next start would: it must hold either
the state before the purchase (72,000 coins, car 8 not owned) or after it (12,000 coins, car 8
owned). Anything else is a torn purchase. Prints the counts; exits 1 when any purchase tore.

Not run by the test command (it takes minutes): run it after changing how the stores write.
"""
import argparse
import concurrent.futures
import os
import pathlib
import random
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
from make_fuzz_corpus import siphash24  # noqa: E402  (the obscured codec's hash)

OBSCURING_KEY = b"curbside/prefs/obscure/v1"
PRESS_LINE = b"MenuController.carNumber:8"

BUY = """host channel none
launch
await scene MainMenu
press @GarageBtn
press @SagOk
press @SagOk
press @SagOk
press @SagOk
press @SagOk
press @SagOk
press @SagOk
press @SagOk
press @DriveBtn
frames 30
"""

PREPARE = """pref obscured float ToplamPara 72000
launch
frames 2
"""


def derive(purpose):
    derivation = (0x43757262736964, 0x507265667356)
    return tuple(siphash24(derivation, purpose + bytes([i]) + OBSCURING_KEY) for i in (0, 1))


HIDE, CHECK = derive(b"hide"), derive(b"check")


def decode(key, blob):
    """The obscured value's 32 bits and type, or None when it fails its check."""
    if blob is None or len(blob) != 22 or blob[0] != 1:
        return None
    kind, nonce, hidden = blob[1:2], blob[2:10], blob[10:14]
    if siphash24(CHECK, b"\x01" + kind + nonce + hidden + key) != int.from_bytes(blob[14:], "little"):
        return None
    bits = int.from_bytes(hidden, "little") ^ (siphash24(HIDE, kind + nonce + key) & 0xFFFFFFFF)
    return kind, bits


def saved_state(data):
    """'before', 'after' or a description of what is torn."""
    db = sqlite3.connect(str(data / "prefs.sqlite"))
    try:
        rows = dict(db.execute("SELECT key, value FROM obscured").fetchall())
    finally:
        db.close()
    coins = decode(b"ToplamPara", rows.get("ToplamPara"))
    owned = decode(b"CarAcikKapali8", rows.get("CarAcikKapali8"))
    coins = struct.unpack("<f", coins[1].to_bytes(4, "little"))[0] if coins else None
    owned = owned[1] if owned else 0
    if coins == 72000 and owned == 0:
        return "before"
    if coins == 12000 and owned == 1:
        return "after"
    return "torn: coins %s, car 8 owned %s" % (coins, owned)


def one_run(binary, template, script, work, index, rng):
    data = work / ("run%d" % index)
    shutil.copytree(template, data)
    near_press = index % 2 == 1
    delay = rng.uniform(0, 0.0006) if near_press else rng.uniform(0, 0.35)
    game = subprocess.Popen([binary, "--headless", "--script", str(script), "--data-dir", str(data)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    started = time.monotonic()
    if near_press:
        for line in game.stderr:
            if PRESS_LINE in line:
                break
        # A spin, not a sleep: the purchase's writes take well under a millisecond.
        until = time.perf_counter() + delay
        while time.perf_counter() < until:
            pass
    else:
        time.sleep(max(0.0, delay - (time.monotonic() - started)))
    killed = game.poll() is None
    if killed:
        game.send_signal(signal.SIGKILL)
    game.stderr.close()
    status = game.wait()
    if killed and status != -signal.SIGKILL:
        killed = False  # it ended by itself just before the signal
    state = saved_state(data)
    shutil.rmtree(data, ignore_errors=True)
    return killed, near_press, state


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=str(ROOT / "build" / "curbside"))
    ap.add_argument("--kills", type=int, default=500, help="kills to make (runs that ended by "
                    "themselves before the kill are not counted)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    work = pathlib.Path(tempfile.mkdtemp(prefix="curbside-kill-"))
    try:
        script = work / "buy.script"
        script.write_text(BUY)
        prepare = work / "prepare.script"
        prepare.write_text(PREPARE)
        template = work / "template"
        subprocess.run([args.binary, "--headless", "--quiet-log", "--script", str(prepare),
                        "--data-dir", str(template)], check=True, stderr=subprocess.DEVNULL)
        assert saved_state(template) == "before", saved_state(template)

        rng = random.Random(args.seed)
        counts = {"before": 0, "after": 0}
        torn = []
        kills = near = ended = 0
        index = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            while kills < args.kills:
                batch = [pool.submit(one_run, args.binary, template, script, work, index + i,
                                     random.Random(rng.random()))
                         for i in range(args.jobs * 4)]
                index += len(batch)
                for future in batch:
                    killed, near_press, state = future.result()
                    if not killed:
                        ended += 1
                        if state != "after":
                            torn.append("ended by itself: " + state)
                        continue
                    kills += 1
                    near += near_press
                    if state in counts:
                        counts[state] += 1
                    else:
                        torn.append(state)
        print("kills: %d (%d near the press, %d anywhere); runs that ended before their kill: %d"
              % (kills, near, kills - near, ended))
        print("save after a kill: %d as before the purchase, %d as after it, %d torn"
              % (counts["before"], counts["after"], len(torn)))
        for line in sorted(set(torn)):
            print("  %s (%d)" % (line, torn.count(line)))
        return 1 if torn else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
