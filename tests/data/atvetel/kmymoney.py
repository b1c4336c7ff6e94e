#!/usr/bin/env python3
"""Writes kmymoney.kmy, a small KMyMoney book in its XML file format (gzip-compressed, as KMyMoney saves it):
the standard account groups, a forint checking account opened with an opening balance, a cash box, a euro
savings account, income and expense categories with a subcategory, payees, a transfer, a transfer between
currencies, a split, a schedule and a monthly budget.  Run: python3 kmymoney.py"""
import gzip, os

A = [  # id, name, type, parent, currency
    ("AStd::Asset", "Asset", 9, "", "HUF"), ("AStd::Liability", "Liability", 10, "", "HUF"),
    ("AStd::Income", "Income", 12, "", "HUF"), ("AStd::Expense", "Expense", 13, "", "HUF"),
    ("AStd::Equity", "Equity", 16, "", "HUF"),
    ("A000001", "Folyószámla", 1, "AStd::Asset", "HUF"), ("A000002", "Pénztárca", 3, "AStd::Asset", "HUF"),
    ("A000003", "Euró számla", 2, "AStd::Asset", "EUR"),
    ("A000004", "Fizetés", 12, "AStd::Income", "HUF"), ("A000005", "Élelmiszer", 13, "AStd::Expense", "HUF"),
    ("A000006", "Zöldség", 13, "A000005", "HUF"), ("A000007", "Opening Balances", 16, "AStd::Equity", "HUF"),
]
P = [("P000001", "Ipartechnika Kft."), ("P000002", "Sarokbolt"), ("P000003", "Saját magam")]
T = [  # date, memo, [(account, payee, reconcileflag, value, shares)]
    ("2026-01-01", "Opening Balance", [("A000001", "", 0, "150000/1", "150000/1"), ("A000007", "", 0, "-150000/1", "-150000/1")]),
    ("2026-01-05", "Januári bér", [("A000001", "P000001", 2, "450000/1", "450000/1"), ("A000004", "P000001", 0, "-450000/1", "-450000/1")]),
    ("2026-01-06", "Készpénzfelvétel", [("A000001", "P000003", 1, "-20000/1", "-20000/1"), ("A000002", "P000003", 0, "20000/1", "20000/1")]),
    ("2026-01-07", "Heti bevásárlás", [("A000002", "P000002", 0, "-7400/1", "-7400/1"), ("A000006", "P000002", 0, "2900/1", "2900/1"),
                                        ("A000005", "P000002", 0, "4500/1", "4500/1")]),
    ("2026-01-10", "Megtakarítás", [("A000001", "P000003", 0, "-40000/1", "-40000/1"), ("A000003", "P000003", 0, "40000/1", "9975/100")]),
]

def esc(s):
    return s.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")

x = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE KMYMONEY-FILE>", "<KMYMONEY-FILE>",
     ' <FILEINFO><CREATION_DATE date="2026-01-01"/><LAST_MODIFIED_DATE date="2026-01-31"/><VERSION id="1"/><FIXVERSION id="5"/></FILEINFO>',
     ' <USER name="" email=""><ADDRESS street="" city="" county="" zipcode="" telephone=""/></USER>',
     ' <INSTITUTIONS count="0"/>', f' <PAYEES count="{len(P)}">']
x += [f'  <PAYEE id="{i}" name="{esc(n)}" email="" reference="" matchingenabled="0"><ADDRESS street="" city="" postcode="" state="" telephone=""/></PAYEE>' for i, n in P]
x += [" </PAYEES>", ' <COSTCENTERS count="0"/>', ' <TAGS count="0"/>', f' <ACCOUNTS count="{len(A)}">']
for i, n, t, p, c in A:
    subs = [a[0] for a in A if a[3] == i]
    x.append(f'  <ACCOUNT id="{i}" name="{esc(n)}" type="{t}" parentaccount="{p}" currency="{c}" opened="2026-01-01" '
             f'lastmodified="" lastreconciled="" institution="" number="" description="">')
    if subs:
        x.append("   <SUBACCOUNTS>" + "".join(f'<SUBACCOUNT id="{s}"/>' for s in subs) + "</SUBACCOUNTS>")
    if n == "Opening Balances":
        x.append('   <KEYVALUEPAIRS><PAIR key="OpeningBalanceAccount" value="Yes"/></KEYVALUEPAIRS>')
    x.append("  </ACCOUNT>")
x += [" </ACCOUNTS>", f' <TRANSACTIONS count="{len(T)}">']
for n, (d, memo, splits) in enumerate(T, 1):
    x.append(f'  <TRANSACTION id="T{n:018d}" postdate="{d}" memo="{esc(memo)}" entrydate="{d}" commodity="HUF"><SPLITS>')
    for m, (acc, payee, flag, value, shares) in enumerate(splits, 1):
        x.append(f'   <SPLIT id="S{m:04d}" payee="{payee}" reconcileflag="{flag}" reconciledate="" action="" bankid="" '
                 f'account="{acc}" number="" value="{value}" shares="{shares}" price="1/1" memo=""/>')
    x.append("  </SPLITS></TRANSACTION>")
x += [" </TRANSACTIONS>", " <KEYVALUEPAIRS/>", ' <SCHEDULES count="1">',
      '  <SCHEDULED_TX id="SCH000001" name="Havi bér" type="2" occurence="32" occurenceMultiplier="1" paymentType="1" '
      'startDate="2026-02-05" endDate="" fixed="1" lastDayInMonth="0" autoEnter="0" lastPayment="" weekendOption="2">'
      '<PAYMENTS/><TRANSACTION id="" postdate="2026-02-05" memo="" entrydate="" commodity="HUF"><SPLITS>'
      '<SPLIT id="S0001" payee="P000001" reconcileflag="0" account="A000001" value="450000/1" shares="450000/1" memo=""/>'
      '<SPLIT id="S0002" payee="P000001" reconcileflag="0" account="A000004" value="-450000/1" shares="-450000/1" memo=""/>'
      '</SPLITS></TRANSACTION></SCHEDULED_TX>', " </SCHEDULES>",
      ' <SECURITIES count="0"/>', ' <CURRENCIES count="2">',
      '  <CURRENCY id="EUR" name="Euro" symbol="€" type="3" rounding-method="7" saf="100" pp="4" scf="100"/>',
      '  <CURRENCY id="HUF" name="Hungarian Forint" symbol="Ft" type="3" rounding-method="7" saf="1" pp="4" scf="1"/>',
      " </CURRENCIES>", ' <PRICES count="1"><PRICEPAIR from="EUR" to="HUF"><PRICE date="2026-01-10" price="401/1" source="User"/></PRICEPAIR></PRICES>',
      ' <REPORTS count="0"/>', ' <BUDGETS count="1">',
      '  <BUDGET version="2" id="B000001" name="2026" start="2026-01-01">',
      '   <ACCOUNT id="A000005" budgetlevel="monthly" budgetsubaccounts="0"><PERIOD amount="60000/1" start="2026-01-01"/></ACCOUNT>',
      "  </BUDGET>", " </BUDGETS>", ' <ONLINEJOBS count="0"/>', "</KMYMONEY-FILE>", ""]
cel = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kmymoney.kmy")
with gzip.GzipFile(cel, "wb", mtime=0) as f:
    f.write("\n".join(x).encode("utf-8"))
