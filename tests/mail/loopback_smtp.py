"""A small SMTP server on loopback for the mail tests.

Started by the test fixture with /usr/bin/python3 (Debian's aiosmtpd). It picks a free port,
prints "PORT <n>" on standard output, and writes each accepted message into the output
folder as <n>.json (envelope and the decoded parts) and <n>.eml (the raw bytes). It stops
when standard input closes or after --lifetime seconds, whichever comes first.
"""
import argparse
import base64
import email
import email.policy
import json
import os
import socket
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, out_dir, refuse):
        self.out_dir = out_dir
        self.refuse = refuse
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse and self.refuse in address:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        if isinstance(raw, str):
            raw = raw.encode("utf-8")
        base = os.path.join(self.out_dir, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(msg["From"] or ""),
            "to": str(msg["To"] or ""),
            "subject": str(msg["Subject"] or ""),
            "login": session.auth_data.login.decode("utf-8") if session.auth_data else "",
            "tls": server.transport.get_extra_info("ssl_object") is not None,
            "body_b64": "",
            "attachments": [],
        }
        for part in msg.walk():
            if part.is_multipart():
                continue
            data = part.get_payload(decode=True) or b""
            if part.get_filename():
                record["attachments"].append(
                    {"name": part.get_filename(), "type": part.get_content_type(),
                     "data_b64": base64.b64encode(data).decode("ascii")})
            elif part.get_content_type() == "text/plain" and not record["body_b64"]:
                record["body_b64"] = base64.b64encode(data).decode("ascii")
                record["charset"] = part.get_content_charset() or ""
        tmp = base + ".json.tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.replace(tmp, base + ".json")
        return "250 Message accepted for delivery"


class DroppingSMTP(SMTP):
    """Answers the message, then closes the connection without waiting for QUIT."""

    async def smtp_DATA(self, arg):
        await super().smtp_DATA(arg)
        self.transport.close()


class TestController(Controller):
    def __init__(self, handler, drop, **kwargs):
        self.drop = drop
        super().__init__(handler, **kwargs)

    def factory(self):
        cls = DroppingSMTP if self.drop else SMTP
        return cls(self.handler, **self.SMTP_kwargs)


def main():
    warnings.simplefilter("ignore")
    p = argparse.ArgumentParser()
    p.add_argument("--free-port", action="store_true", help="print a free port and end")
    p.add_argument("--out")
    p.add_argument("--mode", choices=["plain", "starttls", "implicit"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--password", help="AUTH LOGIN required with this password")
    p.add_argument("--refuse", help="recipients containing this text are refused")
    p.add_argument("--drop-after-data", action="store_true")
    p.add_argument("--lifetime", type=float, default=60.0)
    a = p.parse_args()
    if a.free_port:
        print(free_port())
        return

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = mechanism == "LOGIN" and auth_data.password.decode("utf-8") == a.password
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    kwargs = {"hostname": "127.0.0.1", "port": free_port(), "server_hostname": "localhost",
              "auth_require_tls": False}
    if a.password is not None:
        kwargs.update(authenticator=authenticate, auth_required=True)
    if a.mode != "plain":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.cert, a.key)
        if a.mode == "implicit":
            kwargs["ssl_context"] = ctx
        else:
            kwargs.update(tls_context=ctx, require_starttls=True)

    controller = TestController(Handler(a.out, a.refuse), a.drop_after_data, **kwargs)
    controller.start()
    print("PORT %d" % kwargs["port"], flush=True)

    closed = threading.Event()

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(1024):
                pass
        finally:
            closed.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    closed.wait(a.lifetime)
    controller.stop()


if __name__ == "__main__":
    main()
