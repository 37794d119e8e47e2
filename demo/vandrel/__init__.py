"""Vandrel, demonstration back end of Ostrel: a job-search dashboard served on loopback.

Run as ``python -m vandrel superviseur --hote 127.0.0.1 --port N``; see README.md beside
this file and the test scenarios in ``vandrel.scenario``.
"""
