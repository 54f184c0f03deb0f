"""A file system (FUSE, spoken straight to /dev/fuse) of one regular file,
stuck.wav, whose every read waits until the reader is signalled: what a
network share that stopped answering looks like to a reader.

Usage: stuck_share.py <mount point>. Says "mounted" on stdout, then serves
until SIGTERM, which unmounts it; any read still waiting then fails. Exits 77
when this machine lets it mount nothing."""
import ctypes
import os
import signal
import struct
import sys

MS_NOSUID, MS_NODEV, MNT_DETACH = 2, 4, 2
FOPEN_DIRECT_IO = 1

target = sys.argv[1]
libc = ctypes.CDLL(None, use_errno=True)
try:
    fd = os.open("/dev/fuse", os.O_RDWR)
except OSError as e:
    print(f"no /dev/fuse: {e}", flush=True)
    sys.exit(77)
opts = f"fd={fd},rootmode=40000,user_id={os.getuid()},group_id={os.getgid()}".encode()
if libc.mount(b"stuck_share", target.encode(), b"fuse", MS_NOSUID | MS_NODEV, opts) != 0:
    print("mount: " + os.strerror(ctypes.get_errno()), flush=True)
    sys.exit(77)


def unmount(*_):
    libc.umount2(target.encode(), MNT_DETACH)
    os._exit(0)


signal.signal(signal.SIGTERM, unmount)
print("mounted", flush=True)


def attr(ino, mode, size):
    return struct.pack("<QQQQQQIIIIIIIIII", ino, size, (size + 511) // 512, 0, 0, 0, 0, 0, 0,
                       mode, 1, os.getuid(), os.getgid(), 0, 4096, 0)


ROOT = attr(1, 0o040755, 0)
FILE = attr(2, 0o100644, 1 << 20)


def reply(unique, err=0, body=b""):
    os.write(fd, struct.pack("<IiQ", 16 + len(body), -err, unique) + body)


while True:
    try:
        req = os.read(fd, 1 << 20)
    except OSError:
        break
    _, op, unique, node = struct.unpack_from("<IIQQ", req)
    body = req[40:]
    if op == 26:    # INIT
        reply(unique, 0, struct.pack("<IIIIHHIIHHI7I", 7, 31, 0, 0, 16, 12, 4096, 1, 1, 0, 0,
                                     *[0] * 7))
    elif op == 1:   # LOOKUP
        name = body.split(b"\0")[0]
        if node == 1 and name == b"stuck.wav":
            reply(unique, 0, struct.pack("<QQQQII", 2, 0, 1, 1, 0, 0) + FILE)
        else:
            reply(unique, 2)
    elif op == 3:   # GETATTR
        reply(unique, 0, struct.pack("<QII", 1, 0, 0) + (ROOT if node == 1 else FILE))
    elif op in (14, 27):  # OPEN, OPENDIR
        # Read straight from here, never through the page cache: the reader
        # waits for an answer, as from a network share, and may be killed.
        reply(unique, 0, struct.pack("<QII", 0, FOPEN_DIRECT_IO, 0))
    elif op == 15:  # READ: never answered
        pass
    elif op == 36:  # INTERRUPT: the waiting reader was signalled (killed)
        reply(struct.unpack_from("<Q", body)[0], 4)  # EINTR, as a share mounted "intr"
    elif op in (2, 42):  # FORGET, BATCH_FORGET: no reply
        pass
    elif op in (18, 25, 29, 34):  # RELEASE, FLUSH, RELEASEDIR, ACCESS
        reply(unique, 0)
    else:
        reply(unique, 38)
