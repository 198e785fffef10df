#!/usr/bin/python3
"""Reads an iCalendar file with python3-icalendar and dateutil, as a calendar program would, and
prints for each day given the events whose alarm window covers that day: the alarm has fired by
the end of the day and the occurrence it belongs to has not passed.

usage: ics_alarm_days.py FILE.ics YYYY-MM-DD...
output: one line per event and day: day, tab, days until the occurrence, tab, summary
"""
import datetime
import sys

from dateutil.rrule import rrulestr
from icalendar import Calendar


def main():
    with open(sys.argv[1], "rb") as f:
        calendar = Calendar.from_ical(f.read())
    days = [datetime.date.fromisoformat(d) for d in sys.argv[2:]]
    events = []
    for component in calendar.walk("VEVENT"):
        start = component.decoded("DTSTART")
        if isinstance(start, datetime.datetime):
            start = start.date()
        rule = rrulestr(component["RRULE"].to_ical().decode(),
                        dtstart=datetime.datetime.combine(start, datetime.time()))
        alarms = [a.decoded("TRIGGER") for a in component.subcomponents if a.name == "VALARM"]
        if len(alarms) > 1:
            sys.exit("more than one alarm: " + str(component["SUMMARY"]))
        events.append((str(component["SUMMARY"]), rule, alarms))
    for day in days:
        midnight = datetime.datetime.combine(day, datetime.time())
        for summary, rule, alarms in events:
            occurrence = rule.after(midnight, inc=True)
            if occurrence is None or not alarms:
                continue
            if occurrence + alarms[0] < midnight + datetime.timedelta(days=1):
                print(f"{day.isoformat()}\t{(occurrence.date() - day).days}\t{summary}")


main()
