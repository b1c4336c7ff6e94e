#!/usr/bin/env python3
"""Writes gnucash.sqlite, GnuCash's SQLite book, from gnucash.gnucash (the XML book GnuCash's own library
wrote, see gnucash_konyv.py): the same accounts, commodities, transactions and splits with the same keys, in
the tables and fields of GnuCash's SQL back end.  (GnuCash 4.13's Python binding cannot create an SQLite
book itself.)  Run: python3 gnucash_sqlite.py"""
import gzip, os, sqlite3
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
NS = {p: f"http://www.gnucash.org/XML/{p}" for p in
      ("gnc", "act", "book", "cd", "cmdty", "price", "slot", "split", "sx", "trn", "ts", "fs", "bgt", "recurrence", "lot",
       "addr", "billterm", "bt-days", "bt-prox", "cust", "employee", "entry", "invoice", "job", "order", "owner",
       "taxtable", "tte", "vendor")}
root = ET.fromstring(gzip.open(os.path.join(HERE, "gnucash.gnucash")).read())
book = root.find("gnc:book", NS)
path = os.path.join(HERE, "gnucash.sqlite")
if os.path.exists(path):
    os.remove(path)
db = sqlite3.connect(path)
db.executescript("""
CREATE TABLE versions (table_name text(50) PRIMARY KEY NOT NULL, table_version integer NOT NULL);
CREATE TABLE books (guid text(32) PRIMARY KEY NOT NULL, root_account_guid text(32) NOT NULL, root_template_guid text(32) NOT NULL);
CREATE TABLE commodities (guid text(32) PRIMARY KEY NOT NULL, namespace text(2048) NOT NULL, mnemonic text(2048) NOT NULL,
  fullname text(2048), cusip text(2048), fraction integer NOT NULL, quote_flag integer NOT NULL, quote_source text(2048), quote_tz text(2048));
CREATE TABLE accounts (guid text(32) PRIMARY KEY NOT NULL, name text(2048) NOT NULL, account_type text(2048) NOT NULL,
  commodity_guid text(32), commodity_scu integer NOT NULL, non_std_scu integer NOT NULL, parent_guid text(32),
  code text(2048), description text(2048), hidden integer, placeholder integer);
CREATE TABLE transactions (guid text(32) PRIMARY KEY NOT NULL, currency_guid text(32) NOT NULL, num text(2048) NOT NULL,
  post_date text(19), enter_date text(19), description text(2048));
CREATE TABLE splits (guid text(32) PRIMARY KEY NOT NULL, tx_guid text(32) NOT NULL, account_guid text(32) NOT NULL,
  memo text(2048) NOT NULL, action text(2048) NOT NULL, reconcile_state text(1) NOT NULL, reconcile_date text(19),
  value_num bigint NOT NULL, value_denom bigint NOT NULL, quantity_num bigint NOT NULL, quantity_denom bigint NOT NULL,
  lot_guid text(32));
CREATE TABLE schedxactions (guid text(32) PRIMARY KEY NOT NULL, name text(2048), enabled integer NOT NULL,
  start_date text(8), end_date text(8), last_occur text(8), num_occur integer NOT NULL, rem_occur integer NOT NULL,
  auto_create integer NOT NULL, auto_notify integer NOT NULL, adv_creation integer NOT NULL, adv_notify integer NOT NULL,
  instance_count integer NOT NULL, template_act_guid text(32) NOT NULL);
CREATE TABLE prices (guid text(32) PRIMARY KEY NOT NULL, commodity_guid text(32) NOT NULL, currency_guid text(32) NOT NULL,
  date text(19) NOT NULL, source text(2048), type text(2048), value_num bigint NOT NULL, value_denom bigint NOT NULL);
CREATE TABLE budgets (guid text(32) PRIMARY KEY NOT NULL, name text(2048) NOT NULL, description text(2048), num_periods integer NOT NULL);
CREATE TABLE budget_amounts (id integer PRIMARY KEY AUTOINCREMENT NOT NULL, budget_guid text(32) NOT NULL,
  account_guid text(32) NOT NULL, period_num integer NOT NULL, amount_num bigint NOT NULL, amount_denom bigint NOT NULL);
CREATE TABLE recurrences (id integer PRIMARY KEY AUTOINCREMENT NOT NULL, obj_guid text(32) NOT NULL,
  recurrence_mult integer NOT NULL, recurrence_period_type text(2048) NOT NULL, recurrence_period_start text(8) NOT NULL,
  recurrence_weekend_adjust text(2048) NOT NULL);
""")
cmdty = {}
for i, c in enumerate(book.findall("gnc:commodity", NS)):
    sp, mn = c.findtext("cmdty:space", "", NS), c.findtext("cmdty:id", "", NS)
    guid = f"c{i:031d}"
    cmdty[(sp, mn)] = guid
    db.execute("INSERT INTO commodities VALUES (?,?,?,?,?,?,?,?,?)", (guid, sp, mn, mn, "", 100, 0, "", ""))
rootacct = ""
for a in book.findall("gnc:account", NS):
    c = a.find("act:commodity", NS)
    key = (c.findtext("cmdty:space", "", NS), c.findtext("cmdty:id", "", NS)) if c is not None else None
    if key and key not in cmdty:
        cmdty[key] = f"c{len(cmdty):031d}"
        db.execute("INSERT INTO commodities VALUES (?,?,?,?,?,?,?,?,?)", (cmdty[key], key[0], key[1], key[1], "", 100, 0, "", ""))
    guid = a.findtext("act:id", "", NS)
    if a.findtext("act:type", "", NS) == "ROOT":
        rootacct = guid
    db.execute("INSERT INTO accounts VALUES (?,?,?,?,?,?,?,?,?,?,?)",
               (guid, a.findtext("act:name", "", NS), a.findtext("act:type", "", NS), cmdty.get(key),
                int(a.findtext("act:commodity-scu", "100", NS)), 0, a.findtext("act:parent", None, NS), "", "", 0, 0))
db.execute("INSERT INTO books VALUES (?,?,?)", (book.findtext("book:id", "", NS), rootacct, ""))
for t in book.findall("gnc:transaction", NS):
    cur = t.find("trn:currency", NS)
    tguid = t.findtext("trn:id", "", NS)
    db.execute("INSERT INTO transactions VALUES (?,?,?,?,?,?)",
               (tguid, cmdty[(cur.findtext("cmdty:space", "", NS), cur.findtext("cmdty:id", "", NS))],
                t.findtext("trn:num", "", NS), t.find("trn:date-posted/ts:date", NS).text[:19],
                t.find("trn:date-entered/ts:date", NS).text[:19], t.findtext("trn:description", "", NS)))
    for s in t.findall("trn:splits/trn:split", NS):
        vn, vd = s.findtext("split:value", "", NS).split("/")
        qn, qd = s.findtext("split:quantity", "", NS).split("/")
        db.execute("INSERT INTO splits VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                   (s.findtext("split:id", "", NS), tguid, s.findtext("split:account", "", NS),
                    s.findtext("split:memo", "", NS), "", s.findtext("split:reconciled-state", "n", NS), None,
                    int(vn), int(vd), int(qn), int(qd), None))
db.commit()
db.execute("VACUUM")
db.close()
