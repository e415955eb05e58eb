"""A small SMTP server for the mailer tests, on 127.0.0.1 and a free port.

Modes: "starttls" (STARTTLS required before AUTH LOGIN/PLAIN and mail), "plain" (no
STARTTLS offered, AUTH in clear text), "silent" (accepts connections, never answers),
"late" (as starttls, but stores each mail and then waits --delay seconds before it
confirms it) and "drop" (as starttls, but stores each mail and then drops the connection
without confirming it).
Prints "READY <port>" once listening. Each received mail is written to OUT as
mail-N.json (envelope and decoded headers), mail-N.body and mail-N.attachment (decoded
bytes); each AUTH attempt is appended to OUT/auth.log. Stops by itself after --timeout
seconds. Run it with the system python (/usr/bin/python3), which sees Debian's aiosmtpd.
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Recorder:
    def __init__(self, out, mode="starttls", delay=0.0):
        self.out = out
        self.count = 0
        self.mode = mode
        self.delay = delay

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out, f"mail-{self.count}")
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(message["From"]),
            "to": str(message["To"]),
            "subject": str(message["Subject"]),
            "tls": session.ssl is not None,
            "attachment_name": None,
        }
        for part in message.walk():
            if part.get_content_maintype() == "multipart":
                continue
            payload = part.get_payload(decode=True) or b""
            if part.get_filename():
                info["attachment_name"] = part.get_filename()
                info["attachment_type"] = part.get_content_type()
                with open(base + ".attachment", "wb") as f:
                    f.write(payload)
            else:
                with open(base + ".body", "wb") as f:
                    f.write(payload)
        with open(base + ".raw", "wb") as f:
            f.write(envelope.content)
        # The json file last: its presence means the mail is complete.
        with open(base + ".json", "w") as f:
            json.dump(info, f)
        if self.mode == "late":
            await asyncio.sleep(self.delay)
        elif self.mode == "drop":
            server.transport.abort()
            await asyncio.sleep(3600)
        return "250 OK"


def authenticator_for(user, password, out):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
              and auth_data.password.decode() == password)
        with open(os.path.join(out, "auth.log"), "a") as f:
            f.write(f"{mechanism} tls={session.ssl is not None} {'ok' if ok else 'denied'}\n")
        return AuthResult(success=ok, handled=False)
    return authenticate


async def silent(reader, writer):
    await asyncio.sleep(3600)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["starttls", "plain", "silent", "late", "drop"], default="starttls")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--out", required=True)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--delay", type=float, default=0)
    args = parser.parse_args()

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    recorder = Recorder(args.out, args.mode, args.delay)
    authenticate = authenticator_for(args.user, args.password, args.out)
    if args.mode == "silent":
        server = loop.run_until_complete(asyncio.start_server(silent, "127.0.0.1", 0))
    else:
        tls = None
        if args.mode in ("starttls", "late", "drop"):
            tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            tls.load_cert_chain(args.cert, args.key)

        def factory():
            return SMTP(recorder, hostname="oyunlab-test", tls_context=tls,
                        require_starttls=tls is not None, authenticator=authenticate,
                        auth_required=True, auth_require_tls=tls is not None)

        server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print(f"READY {server.sockets[0].getsockname()[1]}", flush=True)
    loop.call_later(args.timeout, loop.stop)
    loop.run_forever()


if __name__ == "__main__":
    main()
