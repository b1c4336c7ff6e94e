#!/usr/bin/python3
"""Writes gnucash.gnucash (GnuCash's compressed XML book) with GnuCash's own library (Debian: python3-gnucash),
then gnucash.sqlite, the same book as GnuCash's SQLite book (gnucash_sqlite.py): forint and euro accounts under an
"Assets" group, an opening balance from equity, income and expense categories with a subcategory, a transfer,
a transfer into euros, a split, a reconciled and a cleared split.  Run: /usr/bin/python3 gnucash_konyv.py"""
import os
from datetime import date
from fractions import Fraction

from gnucash import Account, GncNumeric, Session, SessionOpenMode, Split, Transaction

HERE = os.path.dirname(os.path.abspath(__file__))


def numeric(x, denom=100):
    f = Fraction(str(x))
    return GncNumeric(int(f * denom), denom)


def build(uri):
    s = Session(uri, SessionOpenMode.SESSION_NEW_STORE)
    book = s.book
    table = book.get_table()
    huf = table.lookup("CURRENCY", "HUF")
    eur = table.lookup("CURRENCY", "EUR")
    root = book.get_root_account()

    def account(name, typ, parent, cur=huf, placeholder=False):
        a = Account(book)
        a.BeginEdit()
        a.SetName(name)
        a.SetType(typ)
        a.SetCommodity(cur)
        a.SetPlaceholder(placeholder)
        parent.append_child(a)
        a.CommitEdit()
        return a

    from gnucash.gnucash_core_c import (ACCT_TYPE_ASSET, ACCT_TYPE_BANK, ACCT_TYPE_CASH, ACCT_TYPE_EQUITY,
                                        ACCT_TYPE_EXPENSE, ACCT_TYPE_INCOME)
    assets = account("Assets", ACCT_TYPE_ASSET, root, placeholder=True)
    bank = account("Folyószámla", ACCT_TYPE_BANK, assets)
    cash = account("Pénztárca", ACCT_TYPE_CASH, assets)
    euro = account("Euró számla", ACCT_TYPE_BANK, assets, eur)
    income = account("Income", ACCT_TYPE_INCOME, root, placeholder=True)
    salary = account("Fizetés", ACCT_TYPE_INCOME, income)
    expenses = account("Expenses", ACCT_TYPE_EXPENSE, root, placeholder=True)
    food = account("Élelmiszer", ACCT_TYPE_EXPENSE, expenses)
    veg = account("Zöldség", ACCT_TYPE_EXPENSE, food)
    equity = account("Equity", ACCT_TYPE_EQUITY, root, placeholder=True)
    opening = account("Opening Balances", ACCT_TYPE_EQUITY, equity)

    def tx(d, desc, parts):
        t = Transaction(book)
        t.BeginEdit()
        t.SetCurrency(huf)
        t.SetDate(d.day, d.month, d.year)
        t.SetDescription(desc)
        for acc, value, qty, state in parts:
            sp = Split(book)
            sp.SetParent(t)
            sp.SetAccount(acc)
            denom = 1 if acc.GetCommodity() == huf else 100
            sp.SetValue(numeric(value, 1))
            sp.SetAmount(numeric(qty, denom))
            sp.SetReconcile(state)
        t.CommitEdit()

    tx(date(2026, 1, 1), "Nyitó egyenleg", [(bank, 150000, 150000, "n"), (opening, -150000, -150000, "n")])
    tx(date(2026, 1, 5), "Januári bér", [(bank, 450000, 450000, "y"), (salary, -450000, -450000, "n")])
    tx(date(2026, 1, 6), "Készpénzfelvétel", [(bank, -20000, -20000, "c"), (cash, 20000, 20000, "n")])
    tx(date(2026, 1, 7), "Heti bevásárlás", [(cash, -7400, -7400, "n"), (veg, 2900, 2900, "n"), (food, 4500, 4500, "n")])
    tx(date(2026, 1, 10), "Megtakarítás", [(bank, -40000, -40000, "n"), (euro, 40000, Fraction("99.75"), "n")])
    s.save()
    s.end()


for name, scheme in (("gnucash.gnucash", "xml"),):
    path = os.path.join(HERE, name)
    for old in (path, path + ".LCK"):
        if os.path.exists(old):
            os.remove(old)
    build(f"{scheme}://{path}")
for f in os.listdir(HERE):  # GnuCash's own logs and backups of the books
    if f.startswith("gnucash.") and (f.endswith(".log") or ".gnucash." in f or ".sqlite." in f):
        os.remove(os.path.join(HERE, f))
import subprocess, sys  # noqa: E402
subprocess.run([sys.executable, os.path.join(HERE, "gnucash_sqlite.py")], check=True)
