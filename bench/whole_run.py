#!/usr/bin/env python3
"""Whole-run benchmark: the built program against a local HTTPS server.

Builds the program into build-bench/ with the listing host set to a local
port, serves generated listing pages over TLS with a throwaway CA, and reports
for each page size: wall time, peak memory, output bytes and lines, the time a
plain loop takes to write the same output with one write per line (to
/dev/null and to a pipe), and the time of the fetch alone.

Usage: python3 bench/whole_run.py [--listings 20,100,500,5000] [--runs 3]
"""

import argparse
import http.server
import os
import re
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GEN = os.path.join(ROOT, "bench", "gen_listing_page.py")
PATH = "/immobilien/marktplatz/lenzburg/mieten?page=2"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificates(folder):
    ca_key, ca_pem = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, pem = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "ext.cnf")
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "check": True}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key,
                    "-out", ca_pem, "-days", "2", "-subj", "/CN=bench CA"], **quiet)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
                    "-subj", "/CN=localhost"], **quiet)
    with open(ext, "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key,
                    "-CAcreateserial", "-out", pem, "-days", "2", "-extfile", ext], **quiet)
    return ca_pem, pem, key


class Page:
    body = b""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(Page.body)))
        self.end_headers()
        self.wfile.write(Page.body)

    def log_message(self, *args):
        pass


def serve(port, cert, key):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def timed(argv, env, stdout):
    """Runs argv; returns (wall seconds, peak RSS in bytes). The peak comes from
    /usr/bin/time, since a child forked from this process would count this
    process's own pages before its exec."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, env=env,
                              stdout=stdout, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        if proc.returncode != 0:
            sys.exit(f"{argv[0]} failed ({proc.returncode}): {proc.stderr.decode(errors='replace')[-500:]}")
        return wall, int(report.read().split()[-1]) * 1024


def timed_to_pipe(argv, env):
    """Runs argv with its output going through a pipe to a reader that discards it."""
    start = time.perf_counter()
    reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    proc = subprocess.Popen(argv, env=env, stdout=reader.stdin, stderr=subprocess.DEVNULL)
    reader.stdin.close()
    proc.wait()
    reader.wait()
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listings", default="20,100,500,5000")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    port = free_port()
    build = os.path.join(ROOT, "build-bench")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    f"-DLISTING_HOST=localhost:{port}"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count()), "--target",
                    "listing-scraper", "write_lines"], check=True, stdout=subprocess.DEVNULL)
    program = os.path.join(build, "listing-scraper")
    writer = os.path.join(build, "bench", "write_lines") if os.path.exists(
        os.path.join(build, "bench", "write_lines")) else os.path.join(build, "write_lines")

    work = tempfile.mkdtemp(prefix="whole-run-")
    ca, cert, key = make_certificates(work)
    env = dict(os.environ, SSL_CERT_FILE=ca)
    server = serve(port, cert, key)

    print("| listings | page MB | JSON MB | wall s | peak MB | peak / (page+JSON) | output MB | lines "
          "| write loop /dev/null s | write loop pipe s | run to pipe s | fetch s |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for n in (int(x) for x in args.listings.split(",")):
        page = subprocess.run([sys.executable, GEN, "--listings", str(n)], check=True,
                              stdout=subprocess.PIPE).stdout
        Page.body = page
        m = re.search(rb'<script id="__NEXT_DATA__" type="application/json">(.*?)</script>', page, re.S)
        json_size = len(m.group(1)) if m else 0

        out_file = os.path.join(work, f"out-{n}.txt")
        with open(out_file, "wb") as f:
            timed([program], env, f)
        with open(out_file, "rb") as f:
            output = f.read()

        best = lambda xs: min(xs)
        with open(os.devnull, "wb") as null:
            runs = [timed([program], env, null) for _ in range(args.runs)]
            loop_null = best([timed([writer, out_file], env, null)[0] for _ in range(args.runs)])
            fetch = best([timed(["curl", "-s", "--cacert", ca, "-o", os.devnull,
                                 f"https://localhost:{port}{PATH}"], env, null)[0]
                          for _ in range(args.runs)])
        loop_pipe = best([timed_to_pipe([writer, out_file], env) for _ in range(args.runs)])
        run_pipe = best([timed_to_pipe([program], env) for _ in range(args.runs)])
        lines = output.count(b"\n")
        wall = best([r[0] for r in runs])
        peak = max(r[1] for r in runs)
        mb = 1e6
        print(f"| {n} | {len(page)/mb:.2f} | {json_size/mb:.2f} | {wall:.3f} | {peak/mb:.1f} "
              f"| {peak/(len(page)+json_size):.2f} | {len(output)/mb:.1f} | {lines} "
              f"| {loop_null:.3f} | {loop_pipe:.3f} | {run_pipe:.3f} | {fetch:.3f} |")
    server.shutdown()


if __name__ == "__main__":
    main()
