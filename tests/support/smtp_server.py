"""A small SMTP server for the mailer tests, on 127.0.0.1 and a free port.

Modes: "starttls" (STARTTLS required before AUTH LOGIN/PLAIN and mail), "plain" (no
STARTTLS offered, AUTH in clear text), "silent" (accepts connections, never answers),
"late" (as starttls, but stores each mail and then waits --delay seconds before it
confirms it), "drop" (as starttls, but stores each mail and then drops the connection
without confirming it), "implicit" (TLS from the first byte, as on port 465), the
refusals a real server gives ("refuse-ehlo": 504 to EHLO and 501 to HELO; "refuse-mail":
553 to MAIL FROM; "refuse-rcpt": 550 to RCPT TO; all with STARTTLS), and broken servers
("endless-banner": greeting continuation lines without end; "huge-greeting": a 10 MB
greeting line; "reset-on-data": STARTTLS and login, then a reset at DATA).
Each EHLO or HELO name the server was greeted with is appended to OUT/helo.log.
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


def over_tls(server, session):
    """STARTTLS sets the session's ssl; a connection that was TLS from the start has it on
    the transport."""
    return session.ssl is not None or server.transport.get_extra_info("sslcontext") is not None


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
            "tls": over_tls(server, session),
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
            f.write(f"{mechanism} tls={over_tls(server, session)} {'ok' if ok else 'denied'}\n")
        return AuthResult(success=ok, handled=False)
    return authenticate


async def silent(reader, writer):
    await asyncio.sleep(3600)


async def endless_banner(reader, writer):
    try:
        while True:
            writer.write(b"220-oyunlab-test greeting that never ends\r\n")
            await writer.drain()
    except (ConnectionError, OSError):
        pass


async def huge_greeting(reader, writer):
    try:
        writer.write(b"220 " + b"x" * (10 * 1024 * 1024) + b"\r\n")
        await writer.drain()
        await asyncio.sleep(3600)
    except (ConnectionError, OSError):
        pass


REFUSALS = {
    "refuse-ehlo": {"EHLO": "504 5.5.2 <{arg}>: Helo command rejected: need fully-qualified hostname",
                    "HELO": "501 5.5.2 <{arg}>: Helo command rejected: Invalid name"},
    "refuse-mail": {"MAIL": "553 5.7.1 <{arg}>: Sender address rejected: not owned by user box@oyunlab.test"},
    "refuse-rcpt": {"RCPT": "550 5.1.1 <{arg}>: Recipient address rejected: User unknown in local table"},
}


class TestSMTP(SMTP):
    """aiosmtpd's server with the test's refusals and faults, and a log of greetings."""

    def __init__(self, *args, mode, out, **kwargs):
        super().__init__(*args, **kwargs)
        self.mode = mode
        self.out = out

    def log_greeting(self, arg):
        with open(os.path.join(self.out, "helo.log"), "a") as f:
            f.write(f"{arg}\n")

    async def refuse(self, verb, arg):
        reply = REFUSALS.get(self.mode, {}).get(verb)
        if reply is None:
            return False
        await self.push(reply.format(arg=arg.strip()))
        return True

    async def smtp_EHLO(self, arg):
        self.log_greeting(arg)
        if not await self.refuse("EHLO", arg):
            await super().smtp_EHLO(arg)

    async def smtp_HELO(self, arg):
        self.log_greeting(arg)
        if not await self.refuse("HELO", arg):
            await super().smtp_HELO(arg)

    async def smtp_MAIL(self, arg):
        if not await self.refuse("MAIL", arg.partition(":")[2].split(">")[0].strip("< ")):
            await super().smtp_MAIL(arg)

    async def smtp_RCPT(self, arg):
        if not await self.refuse("RCPT", arg.partition(":")[2].split(">")[0].strip("< ")):
            await super().smtp_RCPT(arg)

    async def smtp_DATA(self, arg):
        if self.mode == "reset-on-data":
            sock = self.transport.get_extra_info("socket")
            if sock is not None:
                # SO_LINGER 0: the close sends a reset, as a crashing server does.
                import socket, struct
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.transport.abort()
            return
        await super().smtp_DATA(arg)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", default="starttls",
                        choices=["starttls", "plain", "silent", "late", "drop", "implicit", "refuse-ehlo",
                                 "refuse-mail", "refuse-rcpt", "endless-banner", "huge-greeting",
                                 "reset-on-data"])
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
    raw_servers = {"silent": silent, "endless-banner": endless_banner, "huge-greeting": huge_greeting}
    if args.mode in raw_servers:
        server = loop.run_until_complete(asyncio.start_server(raw_servers[args.mode], "127.0.0.1", 0))
    else:
        tls = None
        if args.mode != "plain":
            tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            tls.load_cert_chain(args.cert, args.key)
        implicit = args.mode == "implicit"

        def factory():
            return TestSMTP(recorder, mode=args.mode, out=args.out, hostname="oyunlab-test",
                            tls_context=None if implicit else tls,
                            require_starttls=tls is not None and not implicit, authenticator=authenticate,
                            auth_required=True, auth_require_tls=tls is not None and not implicit)

        server = loop.run_until_complete(
            loop.create_server(factory, "127.0.0.1", 0, ssl=tls if implicit else None))
    print(f"READY {server.sockets[0].getsockname()[1]}", flush=True)
    loop.call_later(args.timeout, loop.stop)
    loop.run_forever()


if __name__ == "__main__":
    main()
