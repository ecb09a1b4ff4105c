"""HTTP and FTP servers on 127.0.0.1 for the network tests.

Serves one folder over HTTP (with a few extra routes) and over FTP, prints
"<http port> <ftp port>" on one line and runs until its standard input
closes. Routes beside the files of the folder:
  /status/<code>   answers with that status and a short body
  /redirect        answers 302 to /status/200
  /stall           accepts the request and never answers
  /size/<n>        answers 200 with n bytes of "x"
  /slow/<path>     answers as /<path> does, after 0.6 seconds
Options: --docroot DIR (required), --user NAME --password WORD (the FTP
account), --tls CERTFILE (FTP requires TLS; a self-signed certificate for
127.0.0.1 is written to CERTFILE for the client to trust), --read-only (the
FTP account may not write).
"""
import argparse
import http.server
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(path):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(int(time.time()))
    cert.gmtime_adj_notBefore(-60)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    ])
    cert.sign(key, "sha256")
    with open(path, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    keypath = path + ".key"
    with open(keypath, "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    return keypath


def http_handler(docroot):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=docroot, **kw)

        def log_message(self, *args):
            pass

        def answer(self, code, body=b"", headers=()):
            self.send_response(code)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            if self.path.startswith("/slow/"):
                time.sleep(0.6)
                self.path = self.path[len("/slow"):]
            parts = self.path.split("/")
            if len(parts) == 3 and parts[1] == "status" and parts[2].isdigit():
                return self.answer(int(parts[2]), b"status body")
            if self.path == "/redirect":
                return self.answer(302, b"", [("Location", "/status/200")])
            if self.path == "/stall":
                time.sleep(3600)
                return None
            if len(parts) == 3 and parts[1] == "size" and parts[2].isdigit():
                return self.answer(200, b"x" * int(parts[2]))
            return super().do_GET()

    return Handler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--docroot", required=True)
    ap.add_argument("--user", default="user")
    ap.add_argument("--password", default="secret")
    ap.add_argument("--tls")
    ap.add_argument("--read-only", action="store_true")
    args = ap.parse_args()

    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), http_handler(args.docroot))
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.docroot, perm="elr" if args.read_only else "elradfmwMT")
    handler = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        keyfile = make_certificate(args.tls)
        from OpenSSL import SSL
        handler = TLS_FTPHandler
        # The data channels' handshake of this server fails under TLS 1.3.
        handler.ssl_protocol = SSL.TLSv1_2_METHOD
        handler.certfile = args.tls
        handler.keyfile = keyfile
        handler.tls_control_required = True
        handler.tls_data_required = True
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0
    handler.passive_ports = None
    ftpd = FTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=ftpd.serve_forever, daemon=True).start()

    print(httpd.server_address[1], ftpd.address[1], flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
