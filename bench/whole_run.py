#!/usr/bin/env python3
"""Whole-run benchmark: the built program against a local HTTPS server, beside
its floor, and the readers beside their peers.

Builds a Release program into build-bench/ with the listing host set to a local
port, serves generated listing pages (seed 1) over TLS with a throwaway CA, and
for each page size runs, side by side and interleaved, --runs times each:
  - the program, output to /dev/null (wall time and peak RSS);
  - the fetch alone: curl over the same server, body to /dev/null;
  - the write loop alone: the run's output bytes, already in memory, written
    to /dev/null with one write(2) per line (write_lines times only the loop).
The floor is fetch + write loop; the ratio is run / floor. Peak RSS is taken
above the base, the peak of the run on a 1-listing page in the same
invocation, and set against page + JSON. Times are medians with the min-max
spread; peaks are the maximum over the runs. Every run's output is checked to
be the same bytes, and the write loop writes exactly those bytes.

Then, unless --no-readers, the JSON reader against RapidJSON (full precision
and default precision, both with comments and trailing commas) and the HTML
reader against libxml2, from json_bench and html_bench in the same build.

Usage: python3 bench/whole_run.py [--listings 20,500,5000] [--runs 5] [--no-readers]
"""

import argparse
import hashlib
import http.server
import json
import os
import re
import shlex
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GEN = os.path.join(ROOT, "bench", "gen_listing_page.py")
SEED = 1
PATH = "/immobilien/marktplatz/lenzburg/mieten?page=2"
JOBS = "8"
MB = 1e6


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
    """Runs argv; returns (wall seconds, peak RSS in bytes, the finished process). The
    peak comes from /usr/bin/time, since a child forked from this process would
    count this process's own pages before its exec."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, env=env,
                              stdout=stdout, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        if proc.returncode != 0:
            sys.exit(f"{argv[0]} failed ({proc.returncode}): {proc.stderr.decode(errors='replace')[-500:]}")
        return wall, int(report.read().split()[-1]) * 1024, proc


def output_digest(argv, env):
    """Runs argv untimed; returns the SHA-256 of its standard output."""
    digest = hashlib.sha256()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for chunk in iter(lambda: proc.stdout.read(1 << 20), b""):
        digest.update(chunk)
    if proc.wait() != 0:
        sys.exit(f"{argv[0]} failed ({proc.returncode})")
    return digest.hexdigest()


def generate(listings):
    return subprocess.run([sys.executable, GEN, "--listings", str(listings), "--seed", str(SEED)],
                          check=True, stdout=subprocess.PIPE).stdout


def json_size(page):
    m = re.search(rb'<script id="__NEXT_DATA__" type="application/json">(.*?)</script>', page, re.S)
    return len(m.group(1)) if m else 0


def spread(xs):
    """Median and the min-max spread, in seconds."""
    return f"{statistics.median(xs):.3f} ({min(xs):.3f}–{max(xs):.3f})"


class Bench:
    def __init__(self, program, writer, ca, port, env, work, runs):
        self.program, self.writer, self.ca, self.port = program, writer, ca, port
        self.env, self.work, self.runs = env, work, runs

    def run(self):
        with open(os.devnull, "wb") as null:
            wall, peak, _ = timed([self.program], self.env, null)
        return wall, peak

    def fetch(self, size):
        wall, _, proc = timed(["curl", "-s", "--cacert", self.ca, "-o", os.devnull, "-w", "%{size_download}",
                               f"https://localhost:{self.port}{PATH}"], self.env, subprocess.PIPE)
        got = int(proc.stdout or b"0")
        if got != size:
            sys.exit(f"curl fetched {got} bytes, the page has {size}")
        return wall

    def loop(self, out_file, size, lines):
        with open(os.devnull, "wb") as null:
            _, _, proc = timed([self.writer, out_file], self.env, null)
        seconds, written, count = proc.stderr.split()
        if int(written) != size or int(count) != lines:
            sys.exit(f"write loop wrote {written} bytes in {count} lines, the run's output has {size} in {lines}")
        return float(seconds)

    def measure(self, listings):
        """Reference output first (untimed, to a file), then the interleaved
        rounds, then one more untimed run whose output must match."""
        page = generate(listings)
        Page.body = page
        out_file = os.path.join(self.work, f"out-{listings}.txt")
        with open(out_file, "wb") as f:
            timed([self.program], self.env, f)
        with open(out_file, "rb") as f:
            output = f.read()
        reference = hashlib.sha256(output).hexdigest()
        lines = output.count(b"\n") + (not output.endswith(b"\n") and len(output) > 0)
        del output
        size = os.path.getsize(out_file)

        runs, fetches, loops = [], [], []
        for _ in range(self.runs):
            runs.append(self.run())
            fetches.append(self.fetch(len(page)))
            loops.append(self.loop(out_file, size, lines))
        if output_digest([self.program], self.env) != reference:
            sys.exit(f"{listings} listings: the program's output differs between runs")
        os.remove(out_file)
        return {"listings": listings, "page": len(page), "json": json_size(page), "output": size,
                "lines": lines, "run": [r[0] for r in runs], "peak": max(r[1] for r in runs),
                "fetch": fetches, "loop": loops}


def bench_json(build, name, flt, runs):
    """Medians of bytes per second by benchmark name, from a Google Benchmark
    program in the build."""
    proc = subprocess.run([os.path.join(build, "bench", name), f"--benchmark_filter={flt}",
                           f"--benchmark_repetitions={runs}", "--benchmark_report_aggregates_only=true",
                           "--benchmark_format=json"], check=True, stdout=subprocess.PIPE)
    return {b["run_name"]: b["bytes_per_second"] for b in json.loads(proc.stdout)["benchmarks"]
            if b.get("aggregate_name") == "median"}


def readers(build, runs):
    j = bench_json(build, "json_bench", "^(ReadJson|RapidJson|RapidJsonFullPrecision)/", runs)
    h = bench_json(build, "html_bench", "^(ScraperParse|LibxmlParse|ScraperParseTeardown|LibxmlParseTeardown)/",
                   runs)
    sizes = sorted({int(k.split("/")[1]) for k in j})
    print()
    print("JSON reader (MB/s, 1 MB = 10^6 bytes, median of the repetitions; RapidJSON with comments and "
          "trailing commas):")
    print()
    print("| listings | ReadJson | RapidJSON full precision | ratio | RapidJSON default | ratio |")
    print("|---|---|---|---|---|---|")
    for n in sizes:
        ours, full, default = (j[f"{b}/{n}"] for b in ("ReadJson", "RapidJsonFullPrecision", "RapidJson"))
        print(f"| {n} | {ours/MB:.0f} | {full/MB:.0f} | {ours/full:.2f} | {default/MB:.0f} | {ours/default:.2f} |")
    print()
    print("HTML reader (MB/s, 1 MB = 10^6 bytes, median of the repetitions):")
    print()
    print("| listings | parse | libxml2 | ratio | parse + teardown | libxml2 | ratio |")
    print("|---|---|---|---|---|---|---|")
    for n in sorted({int(k.split("/")[1]) for k in h}):
        p, lp = h[f"ScraperParse/{n}"], h[f"LibxmlParse/{n}"]
        t, lt = h[f"ScraperParseTeardown/{n}"], h[f"LibxmlParseTeardown/{n}"]
        print(f"| {n} | {p/MB:.0f} | {lp/MB:.0f} | {p/lp:.1f} | {t/MB:.0f} | {lt/MB:.0f} | {t/lt:.1f} |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listings", default="20,500,5000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-readers", action="store_true", help="skip the reader comparisons")
    args = parser.parse_args()

    port = free_port()
    build = os.path.join(ROOT, "build-bench")
    targets = ["listing-scraper", "write_lines"] + ([] if args.no_readers else ["json_bench", "html_bench"])
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    f"-DLISTING_HOST=localhost:{port}"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", JOBS, "--target"] + targets, check=True,
                   stdout=subprocess.DEVNULL)
    program = os.path.join(build, "listing-scraper")
    writer = os.path.join(build, "bench", "write_lines")

    work = tempfile.mkdtemp(prefix="whole-run-")
    ca, cert, key = make_certificates(work)
    env = dict(os.environ, SSL_CERT_FILE=ca)
    server = serve(port, cert, key)
    bench = Bench(program, writer, ca, port, env, work, args.runs)

    Page.body = generate(1)
    base_runs = [bench.run() for _ in range(args.runs)]
    base = max(r[1] for r in base_runs)
    results = [bench.measure(int(x)) for x in args.listings.split(",")]
    server.shutdown()

    print(f"Command: python3 bench/whole_run.py {shlex.join(sys.argv[1:])}".rstrip())
    print(f"Pages of bench/gen_listing_page.py --seed {SEED}; {args.runs} runs each, interleaved; "
          "times are medians (min–max); output to /dev/null.")
    print(f"Base: the run on a 1-listing page, peak RSS {base/MB:.1f} MB (max of {args.runs}), "
          f"run {spread([r[0] for r in base_runs])} s.")
    print()
    print("| listings | page MB | JSON MB | output MB | lines | run s | fetch s | write loop s | floor s "
          "| run / floor | peak above base MB | (peak − base) / (page + JSON) |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in results:
        run, fetch, loop = (statistics.median(r[k]) for k in ("run", "fetch", "loop"))
        floor = fetch + loop
        above = r["peak"] - base
        print(f"| {r['listings']} | {r['page']/MB:.2f} | {r['json']/MB:.2f} | {r['output']/MB:.1f} "
              f"| {r['lines']} | {spread(r['run'])} | {spread(r['fetch'])} | {spread(r['loop'])} "
              f"| {floor:.3f} | {run/floor:.2f} | {above/MB:.1f} | {above/(r['page']+r['json']):.2f} |")
    sys.stdout.flush()

    if not args.no_readers:
        readers(build, args.runs)


if __name__ == "__main__":
    main()
