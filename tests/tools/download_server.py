#!/usr/bin/env python3
"""HTTP, HTTPS and FTP servers on 127.0.0.1 for the download tests.

  download_server.py start STATE_DIR FILES_DIR   starts the servers in the
      background and returns once they listen; STATE_DIR/ports.txt then
      holds "http=N", "https=N", "untrusted=N" (HTTPS with a certificate
      nobody signed), "ftp=N" and "closed=N" (a port nothing listens on),
      STATE_DIR/ca.der the certificate that signed the HTTPS server's.
  download_server.py stop STATE_DIR              ends the servers started there.

HTTP and HTTPS paths (N is a byte count; the content of every generated file
is the byte i % 251 at position i):
  /data/N      with "Range: bytes=A-" support
  /norange/N   ignores Range: always the whole file
  /drop/N      without Range, announces N and drops the connection halfway;
               with Range, the rest as /data/N
  /drop200/N   drops halfway as /drop/N, then ignores Range
  /nolength/N  without Content-Length; with Range, 206 and the rest
  /stall/N     announces N, or the rest with Range, and sends nothing
  /slow/N      as /data/N in 1 KiB pieces, 20 ms apart
  /hang/N      takes the request and never answers
  /halt/N      without Range, announces N, sends half and then nothing;
               with Range, the rest as /data/N
  /tohttp/N    redirects to /data/N on the plain HTTP server
  /loop/N      redirects to itself; /ping/N and /pong/N to each other
  /endless/N   without Content-Length, a body without end (cut at 256 MiB)
  /longer/N    announces N and sends 2N bytes
  /trickle/N   announces N, or the rest with Range, and sends a byte every
               quarter of a second
  /huge/N      announces 2^32 + 100 bytes, sends N and closes; ignores Range
  /reset/N     without Range, announces N, sends half and resets the
               connection half a second later; with Range, the rest as /data/N
  /noanswer/N  closes the connection without answering
  /badchunk/N  a chunked body whose chunk size is not a number
  /badgzip/N   a body said to be gzip-encoded that is not
  /late/N      without Range, announces N, sends half, stalls LATE_STALL
               seconds, sends the rest of a different file and closes; with
               Range, the rest as /data/N after LATE_DELAY seconds
  /dated/N     as /data/N with a Last-Modified date and no ETag
  /status/C    answers the status C with no content
  /files/NAME  the file NAME of FILES_DIR, with Range support
/data/N, /nolength/N, /slow/N and /files/NAME send an ETag ("N", or the
file's size and time); they and /dated/N honour If-Range: a validator that
differs gets the whole file (200).
FTP (anonymous, read-only): /data.bin (150,000 bytes) and /short.bin, whose
transfer ends 1,000 bytes short of its listed size.
"""

import http.server
import os
import signal
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time

LIFETIME = 3600  # a server left behind by an aborted run ends by itself
FTP_SIZE = 150000
SHORT_BY = 1000
HANG_SECONDS = 600
ENDLESS_LIMIT = 256 * 1024 * 1024
HUGE_LENGTH = 2 ** 32 + 100
TRICKLE_SECONDS = 0.25
LATE_STALL = 6
RESET_DELAY = 0.5
LATE_DELAY = 3
DATED = "Tue, 01 Dec 2026 10:00:00 GMT"


def content(size, start=0):
    return bytes(i % 251 for i in range(start, size))


class Handler(http.server.BaseHTTPRequestHandler):
    files_dir = "."
    http_port = 0

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), format % args))

    def range_start(self):
        header = self.headers.get("Range", "")
        if not header.startswith("bytes=") or not header.endswith("-"):
            return None
        return int(header[len("bytes="):-1])

    def send_body(self, body, status=200, length=True, start=0, total=None, slow=False, validators=()):
        self.send_response(status)
        for name, value in validators:
            self.send_header(name, value)
        if status == 206 and total is not None:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, total - 1, total))
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not slow:
            self.wfile.write(body)
            return
        for i in range(0, len(body), 1024):
            self.wfile.write(body[i:i + 1024])
            self.wfile.flush()
            time.sleep(0.02)

    def send_ranged(self, whole, honour_range=True, length=True, slow=False, validators=()):
        start = self.range_start() if honour_range else None
        condition = self.headers.get("If-Range")
        if condition is not None and condition not in (value for _, value in validators):
            start = None
        if start is None:
            self.send_body(whole, length=length, slow=slow, validators=validators)
        elif start >= len(whole):
            self.send_body(b"", status=416)
        else:
            self.send_body(whole[start:], status=206, length=length, start=start, total=len(whole), slow=slow,
                           validators=validators)

    def send_head(self, status, headers):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()

    def trickle(self, whole):
        start = self.range_start() or 0
        self.send_head(206 if start else 200, [("Content-Length", str(len(whole) - start))])
        for i in range(start, len(whole)):
            self.wfile.write(whole[i:i + 1])
            self.wfile.flush()
            time.sleep(TRICKLE_SECONDS)

    def endless(self):
        self.send_head(200, [])
        block = content(65536)
        for _ in range(ENDLESS_LIMIT // len(block)):
            self.wfile.write(block)
        self.close_connection = True

    def reset_halfway(self, whole):
        self.send_head(200, [("Content-Length", str(len(whole)))])
        self.wfile.write(whole[:len(whole) // 2])
        self.wfile.flush()
        # The client has read what came and waits for more.
        time.sleep(RESET_DELAY)
        # A linger of 0 makes the close a reset.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()
        self.close_connection = True

    def late(self, whole):
        start = self.range_start()
        if start is not None:
            time.sleep(LATE_DELAY)
            self.send_body(whole[start:], status=206, start=start, total=len(whole))
            return
        self.send_head(200, [("Content-Length", str(len(whole)))])
        self.wfile.write(whole[:len(whole) // 2])
        self.wfile.flush()
        time.sleep(LATE_STALL)
        self.wfile.write(bytes(len(whole) - len(whole) // 2))
        self.wfile.flush()
        self.close_connection = True

    def redirect(self, path):
        self.send_head(302, [("Location", path), ("Content-Length", "0")])

    def drop_halfway(self, whole, stall=False):
        self.send_response(200)
        self.send_header("Content-Length", str(len(whole)))
        self.end_headers()
        self.wfile.write(whole[:len(whole) // 2])
        self.wfile.flush()
        if stall:
            time.sleep(HANG_SECONDS)
        self.connection.shutdown(socket.SHUT_RDWR)
        self.close_connection = True

    def do_GET(self):
        parts = self.path.split("/")
        if len(parts) != 3:
            self.send_body(b"", status=404)
            return
        kind, argument = parts[1], parts[2]
        if kind == "files":
            path = os.path.join(self.files_dir, argument)
            if "\\" in argument or argument in ("", ".", "..") or not os.path.isfile(path):
                self.send_body(b"", status=404)
                return
            status = os.stat(path)
            with open(path, "rb") as file:
                self.send_ranged(file.read(), validators=[("ETag", '"%d-%d"' % (status.st_size, status.st_mtime_ns))])
            return
        if kind == "status":
            self.send_body(b"", status=int(argument), length=argument != "304")
            return
        if not argument.isdigit():
            self.send_body(b"", status=404)
            return
        whole = content(int(argument))
        if kind == "data":
            self.send_ranged(whole, validators=[("ETag", '"%s"' % argument)])
        elif kind == "dated":
            self.send_ranged(whole, validators=[("Last-Modified", DATED)])
        elif kind == "loop":
            self.redirect("/loop/" + argument)
        elif kind in ("ping", "pong"):
            self.redirect("/%s/%s" % ("pong" if kind == "ping" else "ping", argument))
        elif kind == "endless":
            self.endless()
        elif kind == "longer":
            self.send_head(200, [("Content-Length", str(len(whole)))])
            self.wfile.write(whole + whole)
            self.close_connection = True
        elif kind == "trickle":
            self.trickle(whole)
        elif kind == "huge":
            self.send_head(200, [("Content-Length", str(HUGE_LENGTH))])
            self.wfile.write(whole)
            self.close_connection = True
        elif kind == "reset":
            if self.range_start() is None:
                self.reset_halfway(whole)
            else:
                self.send_ranged(whole)
        elif kind == "noanswer":
            self.close_connection = True
        elif kind == "badchunk":
            self.send_head(200, [("Transfer-Encoding", "chunked")])
            self.wfile.write(b"zz\r\n" + whole + b"\r\n0\r\n\r\n")
            self.close_connection = True
        elif kind == "badgzip":
            self.send_head(200, [("Content-Encoding", "gzip"), ("Content-Length", str(len(whole)))])
            self.wfile.write(whole)
        elif kind == "late":
            self.late(whole)
        elif kind == "norange":
            self.send_ranged(whole, honour_range=False)
        elif kind in ("drop", "drop200"):
            if self.range_start() is None:
                self.drop_halfway(whole)
            else:
                self.send_ranged(whole, honour_range=kind == "drop")
        elif kind == "nolength":
            self.send_ranged(whole, length=False, validators=[("ETag", '"%s"' % argument)])
        elif kind == "stall":
            start = self.range_start() or 0
            self.send_response(206 if start else 200)
            self.send_header("Content-Length", str(len(whole) - start))
            self.end_headers()
            self.close_connection = True
        elif kind == "slow":
            self.send_ranged(whole, slow=True, validators=[("ETag", '"%s"' % argument)])
        elif kind == "halt":
            if self.range_start() is None:
                self.drop_halfway(whole, stall=True)
            else:
                self.send_ranged(whole)
        elif kind == "hang":
            time.sleep(HANG_SECONDS)
            self.close_connection = True
        elif kind == "tohttp":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:%d/data/%s" % (self.http_port, argument))
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_body(b"", status=404)


def make_certificates(state_dir):
    """A test CA and a server certificate for 127.0.0.1 that it signed."""
    def run(*arguments):
        subprocess.run(["openssl"] + list(arguments), check=True, cwd=state_dir,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(state_dir, "server.ext"), "w") as ext:
        ext.write("subjectAltName=DNS:127.0.0.1,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n")
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Download Test CA",
        "-keyout", "ca.key", "-out", "ca.pem")
    run("x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der")
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
        "-out", "server.csr")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
        "-days", "2", "-extfile", "server.ext", "-out", "server.pem")
    # Signed by nobody the tests trust.
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
        "-addext", "subjectAltName=DNS:127.0.0.1,IP:127.0.0.1", "-keyout", "untrusted.key", "-out", "untrusted.pem")
    # Signed by nobody, and for another name.
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=elsewhere.invalid",
        "-keyout", "elsewhere.key", "-out", "elsewhere.pem")


def serve_http(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def start_ftp(state_dir):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer

    root = os.path.join(state_dir, "ftp")
    os.makedirs(root, exist_ok=True)
    for name, size in (("data.bin", FTP_SIZE), ("short.bin", FTP_SIZE), ("short.bin.cut", FTP_SIZE - SHORT_BY)):
        with open(os.path.join(root, name), "wb") as file:
            file.write(content(size))

    class ShortHandler(FTPHandler):
        def ftp_RETR(self, file):
            # The listing and SIZE see the whole file; the transfer sends less.
            if file.endswith("short.bin"):
                file += ".cut"
            return FTPHandler.ftp_RETR(self, file)

    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root)
    ShortHandler.authorizer = authorizer
    ShortHandler.passive_ports = None
    server = ThreadedFTPServer(("127.0.0.1", 0), ShortHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.address[1]


def closed_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def https_server(state_dir, name):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(state_dir, name + ".pem"), os.path.join(state_dir, name + ".key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def serve(state_dir, files_dir):
    Handler.files_dir = files_dir
    make_certificates(state_dir)
    http_server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    Handler.http_port = http_server.server_address[1]
    ports = {"http": serve_http(http_server),
             "https": serve_http(https_server(state_dir, "server")),
             "untrusted": serve_http(https_server(state_dir, "untrusted")),
             "elsewhere": serve_http(https_server(state_dir, "elsewhere")),
             "ftp": start_ftp(state_dir), "closed": closed_port()}
    temporary = os.path.join(state_dir, "ports.tmp")
    with open(temporary, "w") as file:
        file.write("".join("%s=%d\n" % item for item in ports.items()))
    os.replace(temporary, os.path.join(state_dir, "ports.txt"))
    time.sleep(LIFETIME)


def start(state_dir, files_dir):
    os.makedirs(state_dir, exist_ok=True)
    stop(state_dir)
    ports = os.path.join(state_dir, "ports.txt")
    if os.path.exists(ports):
        os.remove(ports)
    log = open(os.path.join(state_dir, "server.log"), "w")
    process = subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", state_dir, files_dir],
                               stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    with open(os.path.join(state_dir, "server.pid"), "w") as file:
        file.write(str(process.pid))
    for _ in range(300):
        if os.path.exists(ports):
            return 0
        if process.poll() is not None:
            break
        time.sleep(0.1)
    sys.stderr.write("download servers did not start; see %s\n" % log.name)
    return 1


def stop(state_dir):
    pid_file = os.path.join(state_dir, "server.pid")
    if not os.path.exists(pid_file):
        return 0
    with open(pid_file) as file:
        pid = int(file.read())
    os.remove(pid_file)
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    return 0


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "start":
        return start(os.path.abspath(arguments[1]), os.path.abspath(arguments[2]))
    if len(arguments) == 3 and arguments[0] == "serve":
        serve(arguments[1], arguments[2])
        return 0
    if len(arguments) == 2 and arguments[0] == "stop":
        return stop(os.path.abspath(arguments[1]))
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
