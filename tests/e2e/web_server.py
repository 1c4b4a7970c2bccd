#!/usr/bin/env python3
"""A web server on 127.0.0.1 for the end-to-end tests, standing in for the web services.

    web_server.py FIXTURES REQUEST_LOG PORT_FILE

Answers GET /some/path?query with the file FIXTURES/some/path (the query is not looked at,
so one file answers every query of a path); a path with no file gets 404. A file
PATH.status beside it holds another status code to answer with. Every request line is
appended to REQUEST_LOG as it arrives, so a test can check the path and query the program
sent. The chosen port is written to PORT_FILE once the server listens. Runs until killed.
"""
import http.server
import os
import sys
import urllib.parse


def main():
    fixtures, request_log, port_file = sys.argv[1:4]
    root = os.path.realpath(fixtures)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            with open(request_log, "a", encoding="utf-8") as log:
                log.write(self.requestline + "\n")
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            file = os.path.realpath(os.path.join(root, path.lstrip("/")))
            status, body = 404, b'{"error":"no fixture"}'
            # Never answer from outside the fixture folder.
            if file.startswith(root + os.sep) and os.path.isfile(file):
                status = 200
                with open(file, "rb") as f:
                    body = f.read()
                if os.path.isfile(file + ".status"):
                    with open(file + ".status", encoding="utf-8") as f:
                        status = int(f.read().strip())
            self.send_response(status)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True

        def log_message(self, *args):
            pass  # the request log above is the record

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(port_file + ".tmp", "w", encoding="utf-8") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
