"""Stands in for the back end in the supervisor's tests.

Reports what it was given as one "message" event, writes a marker on its error stream,
echoes the first order it reads as another "message", then ends as its first argument
says: an exit code, or "signal" to die by SIGKILL.
"""
import json
import os
import signal
import sys


def dire(texte):
    print(json.dumps({"evenement": "message", "texte": texte}), flush=True)


fin, arguments = sys.argv[1], sys.argv[2:]
descripteurs = {}
for nom in os.listdir("/proc/self/fd"):
    try:
        descripteurs[nom] = os.readlink(f"/proc/self/fd/{nom}")
    except OSError:
        pass  # the listing's own descriptor, closed by now
dire(json.dumps({
    "arguments": arguments,
    "dossier": os.getcwd(),
    "environnement": dict(os.environ),
    "descripteurs": descripteurs,
}))
sys.stderr.write("flux-erreur-de-l-enfant\n")
sys.stderr.flush()
dire(sys.stdin.readline())
if fin == "signal":
    os.kill(os.getpid(), signal.SIGKILL)
sys.exit(int(fin))
