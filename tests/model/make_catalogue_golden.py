#!/usr/bin/env python3
"""Writes data/catalogue_golden.txt from data/catalogue_listing.txt.

The listing is the catalogue as written down for the product (type rows and per-group settings);
this script applies the group-building rules of the kinds on its own, independently of the C++
code, so that the golden file can be checked by reading it against the listing. Run it by hand
after a reviewed change of the listing; the test only reads its output.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = {
    'ikBit': 1, 'ikCNTR': 2, 'ikTIM': 3, 'ikSYS': 4, 'ikAG': 5, 'ikDI': 17, 'ikAI': 18, 'ikTHERM': 19,
    'ikKEY': 20, 'ikCARD': 21, 'ikLIN': 22, 'ikIRIN': 23, 'ikTAMPER': 24, 'ikVOICEIN': 25, 'ikSTAT': 26,
    'ikAI2': 27, 'ikDataIN': 28, 'ikDO': 257, 'ikAO': 258, 'ikDISP': 259, 'ikIROUT': 260,
    'ikVOICEOUT': 261, 'ikPTV': 262, 'ikDispIndex': 263, 'ikDataOUT': 264,
}

# kind: prefix, input size, output size (functions of N), shown presets, record, point caption,
# point image name (None = empty; a trailing '#' = followed by the number k), group settings applied
# per existing point, not described.
def bits(n): return (n + 7) // 8
KIND_RULES = {
    1:   ('', lambda n: 0, lambda n: 0, 0, None, 'Bit#', None, dict(Area=3, Used=1), False),
    2:   ('', lambda n: 0, lambda n: 0, 0, None, 'CNTR#', None, dict(Area=3, Used=1), False),
    3:   ('', lambda n: 0, lambda n: 0, 0, None, 'TIM#', None, dict(Area=3, Used=1), False),
    4:   ('', lambda n: 0, lambda n: 0, 0, 'SYS', 'SYS#', None, dict(Used=1), False),
    5:   ('AG', bits, lambda n: 0, 0, 'AG', 'AG#', None, dict(Area=3, Used=1), False),
    17:  ('DI', bits, lambda n: 0, 0, 'DI', 'IN #', 'IN#', dict(Area=0, Used=1), False),
    18:  ('AI', lambda n: 2 * n, lambda n: 0, 0, 'AI', 'IN #', None, dict(Area=0, Used=1), False),
    19:  ('THERM', lambda n: 2 * n, lambda n: 0, 0, 'THERM', 'TERM', None,
          dict(Area=0, Used=0, ImageName='THERM', SensorSetup=1), True),
    20:  ('KEY', lambda n: n, lambda n: 0, 0, None, None, None, dict(Used=1), False),
    21:  ('CARD', lambda n: n, lambda n: 0, 2, None, None, None, dict(Used=1), True),
    22:  ('LIN', lambda n: n, lambda n: 0, 0, 'LIN', None, None, dict(Used=1), False),
    23:  ('IRIN', lambda n: 3 * n, lambda n: 0, 9, 'IRIN', None, None, dict(Used=1), False),
    24:  ('TAMPER', bits, lambda n: 0, 0, 'DI', 'IN #', 'IN#', dict(Area=0, Used=1, AlwaysUsed=1), False),
    25:  ('VOICEIN', lambda n: 2 * n, lambda n: 0, 9, 'VOICE', None, None, dict(Used=1), False),
    26:  ('STAT', bits, lambda n: 0, 0, 'DI', 'IN #', 'IN#', dict(Area=0, Used=1), False),
    27:  ('AI', lambda n: 2 * n, lambda n: 0, 0, 'AI2', 'IN #', None, dict(Area=0, Used=1), False),
    28:  ('DataIN', lambda n: n, lambda n: 0, 0, None, None, None, dict(), False),
    257: ('RE', lambda n: 0, bits, 0, 'DO', 'RE#', None, dict(Area=1, Used=1), False),
    258: ('AO', lambda n: 0, lambda n: n, 0, 'AO', 'OUT#', 'OUT#', dict(Area=1, Used=1), False),
    259: ('DISP', lambda n: 0, lambda n: n, 2, None, None, None, dict(Used=1), False),
    260: ('IROUT', lambda n: 0, lambda n: 3 * n, 9, 'marker260', 'IR OUT', None, dict(Used=1), False),
    261: ('VOICEOUT', lambda n: 0, lambda n: 2 * n, 9, 'marker261', 'Voice OUT', None, dict(Used=1), False),
    262: ('PTV', lambda n: 0, lambda n: 3, 2, 'PTV', None, None, dict(Area=1, Used=1, AlwaysUsed=1), False),
    263: ('', lambda n: 0, lambda n: 0, 0, None, 'Disp index', None,
          dict(Area=3, Used=1, AlwaysUsed=1, UsedLocked=1), False),
    264: ('DataOUT', lambda n: 0, lambda n: n, 0, None, None, None, dict(), False),
}


NAMED_CODES = set()


def type_name(code):
    if code not in NAMED_CODES: return 'unknow'
    if code == 1131: return 'RFI-1131'
    if code == 3128: return 'BM-3128'
    if code == 3505: return 'DM-3505'
    if code == 3691: return 'DIM-3691'
    if 3100 <= code < 3200: return 'RWB-%d' % code
    if 3200 <= code < 3300: return 'RF-%d' % code
    if 3300 <= code < 3400: return 'TL-%d' % code
    return 'unknow'


def text(t, k):
    if t is None: return ''
    return t[:-1] + str(k) if t.endswith('#') else t


def new_point():
    return dict(Caption='', ImageName='', TagName='', Number=-1, Absent=1, Shown=0, Data='none',
                CanNegate=0, CanBalance=0, CanDoubleBalance=0, InputType=None, Filter=None, SensorType=None,
                Fixed=None)


def build_group(kind, n):
    g = dict(Kind=kind, Count=n & 0xFF, Caption='', Used=0, InputSize=0, OutputSize=0, Area=3, AlwaysUsed=0,
             UsedLocked=0, Address=-1, Bit=-1, ImageName='', ImageType='', ImageTyped=0, LinkedGroup=-1,
             CaptionKey='', CaptionByKey=0, SensorSetup=0, NamePrefix='', Described=1)
    if kind == 26:
        g['Used'] = 1
        g['AlwaysUsed'] = 1
    pts = [new_point() for _ in range(64)]
    rule = KIND_RULES.get(kind)
    e = min(n, 64)
    if rule:
        prefix, insz, outsz, shown, rec, cap, img, gset, notdesc = rule
        g['NamePrefix'] = prefix
        g['InputSize'] = insz(n) & 0xFF
        g['OutputSize'] = outsz(n) & 0xFF
        for i in range(shown): pts[i]['Shown'] = 1
        if notdesc: g['Described'] = 0
        if kind in (20, 21): e = min(e, 1)
    for i in range(e):
        p = pts[i]
        p['Absent'] = 0
        p['Shown'] = 1
        if not rule: continue
        if rec:
            p['Data'] = rec
            if rec == 'AI': p['InputType'], p['Filter'] = 32, 0
            if rec == 'AI2': p['Data'], p['InputType'], p['Filter'] = 'AI', 0, 0
            if rec == 'THERM': p['SensorType'] = 32
            if rec == 'AG': p['Fixed'] = 0
        p['Caption'] = text(cap, i + 1)
        p['ImageName'] = text(img, i + 1)
        g.update(gset)
    return g, pts


def split_items(s):
    items, cur, q = [], '', False
    for ch in s:
        if ch == '"': q = not q
        if ch == ';' and not q:
            items.append(cur.strip()); cur = ''
        else:
            cur += ch
    if cur.strip(): items.append(cur.strip())
    return items


def idx_range(indexes):
    out = []
    for part in indexes.split(','):
        part = part.strip()
        if '-' in part:
            a, b = part.split('-')
            out += list(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def apply_item(item, g, pts, code, count):
    it = item.rstrip('.')
    m = re.fullmatch(r'caption "(.*)"', it)
    if m: g['Caption'] = m.group(1); return
    m = re.fullmatch(r'caption the point count followed by "(.*)"', it)
    if m: g['Caption'] = str(count) + m.group(1); return
    if it == 'caption empty': g['Caption'] = ''; return
    if it == 'caption the model name': g['Caption'] = type_name(code); return
    m = re.fullmatch(r'`(ImageName|ImageType|NamePrefix)` "(.*)"', it)
    if m: g[m.group(1)] = m.group(2); return
    m = re.fullmatch(r'`CaptionKey` "(.*)", `CaptionByKey`', it)
    if m: g['CaptionKey'] = m.group(1); g['CaptionByKey'] = 1; return
    m = re.fullmatch(r'`(ImageTyped|AlwaysUsed|UsedLocked)`', it)
    if m: g[m.group(1)] = 1; return
    m = re.fullmatch(r'`(Used|SensorSetup|InputSize|LinkedGroup|Area|Address)` (-?\d+)', it)
    if m: g[m.group(1)] = int(m.group(2)); return
    m = re.fullmatch(r'`SensorType` (\d+)', it)
    if m: pts[0]['SensorType'] = int(m.group(1)); return
    m = re.fullmatch(r'`(CanNegate|CanBalance|CanDoubleBalance|Fixed)` on points ([\d\-, ]+)', it)
    if m:
        for i in idx_range(m.group(2)):
            p = pts[i]
            if m.group(1) == 'Fixed':
                if p['Data'] == 'AG': p['Fixed'] = 1
            elif p['Data'] == 'DI':
                p[m.group(1)] = 1
        return
    m = re.fullmatch(r'`(InputType|Filter)` (\d+) on points ([\d\-, ]+)', it)
    if m:
        for i in idx_range(m.group(3)):
            if pts[i]['Data'] == 'AI': pts[i][m.group(1)] = int(m.group(2))
        return
    m = re.fullmatch(r'points ([\d\-, ]+) `Absent`', it)
    if m:
        for i in idx_range(m.group(1)): pts[i]['Absent'] = 1
        return
    m = re.fullmatch(r'a `TDataCARD` attached to point (\d+)', it)
    if m: pts[int(m.group(1))]['Data'] = 'CARD'; return
    m = re.fullmatch(r'point `(Caption|ImageName|TagName|Number)`: (.*)', it)
    if m:
        field, rest = m.group(1), m.group(2)
        m2 = re.fullmatch(r'"(\w+)" followed by index \+ 1 on points (\d+)-(\d+)', rest)
        if m2:
            for i in range(int(m2.group(2)), int(m2.group(3)) + 1): pts[i][field] = m2.group(1) + str(i + 1)
            return
        m2 = re.fullmatch(r'"(\w+)" on even and "(\w+)" on odd points, each followed by index div 2 \+ 1 '
                          r'\(points (\d+)-(\d+)\)', rest)
        if m2:
            for i in range(int(m2.group(3)), int(m2.group(4)) + 1):
                pts[i][field] = (m2.group(1) if i % 2 == 0 else m2.group(2)) + str(i // 2 + 1)
            return
        m2 = re.fullmatch(r'"(\w+)" followed by index \+ 1 on points (\d+)-(\d+), "(\w+)" followed by index - (\d+) '
                          r'on points (\d+)-(\d+)', rest)
        if m2:
            for i in range(int(m2.group(2)), int(m2.group(3)) + 1): pts[i][field] = m2.group(1) + str(i + 1)
            for i in range(int(m2.group(6)), int(m2.group(7)) + 1):
                pts[i][field] = m2.group(4) + str(i - int(m2.group(5)))
            return
        if field == 'Number':
            for pair in rest.split(','):
                a, b = pair.split()
                pts[int(a)]['Number'] = int(b)
            return
        for m3 in re.finditer(r'(\d+) "([^"]*)"', rest): pts[int(m3.group(1))][field] = m3.group(2)
        left = re.sub(r'(\d+) "([^"]*)"', '', rest).replace(',', '').strip()
        if left: sys.exit('cannot read point list: ' + item)
        return
    sys.exit('cannot read: %s (%s)' % (item, code))


def fmt_group(code, slot, g):
    keys = ['Kind', 'Count', 'Caption', 'Used', 'InputSize', 'OutputSize', 'Area', 'AlwaysUsed', 'UsedLocked',
            'Address', 'Bit', 'ImageName', 'ImageType', 'ImageTyped', 'LinkedGroup', 'CaptionKey', 'CaptionByKey',
            'SensorSetup', 'NamePrefix', 'Described']
    return '\t'.join(['G', str(code), str(slot)] + ['%s=%s' % (k, g[k]) for k in keys])


def fmt_point(code, slot, i, p):
    keys = ['Absent', 'Shown', 'Caption', 'ImageName', 'TagName', 'Number', 'Data']
    cols = ['%s=%s' % (k, p[k]) for k in keys]
    d = p['Data']
    if d == 'DI': cols += ['CanNegate=%d' % p['CanNegate'], 'CanBalance=%d' % p['CanBalance'],
                           'CanDoubleBalance=%d' % p['CanDoubleBalance']]
    if d == 'AI': cols += ['InputType=%d' % p['InputType'], 'Filter=%d' % p['Filter']]
    if d == 'THERM': cols += ['SensorType=%d' % p['SensorType']]
    if d == 'AG': cols += ['Fixed=%d' % p['Fixed']]
    return '\t'.join(['P', str(code), str(slot), str(i)] + cols)


def worth_listing(p):
    return p != new_point()


def main():
    src = open(os.path.join(HERE, 'data', 'catalogue_listing.txt'), encoding='utf-8').read().split('\n')
    rows = {}
    for l in src:
        if not l.startswith('| '): continue
        cells = [c.strip() for c in l.strip().strip('|').split('|')]
        code = int(cells[0], 0)
        groups = [(int(s), KINDS[k], int(n)) for s, k, n in re.findall(r'(\d+): `(\w+)` × (\d+)', cells[5])]
        rows[code] = dict(BusCost=int(cells[2]), Declare=int(cells[3]),
                          HW={'-': '-', '`THWData_ZUM2`': 'ZUM2', '`THWDataPTV`': 'PTV'}[cells[4]], Groups=groups)
    listing, cur = {}, None
    for l in src:
        m = re.fullmatch(r'(0x[0-9A-F]+|\d{4}):', l)
        if m:
            cur = int(m.group(1), 0); listing[cur] = []; continue
        m = re.fullmatch(r'- slot (\d+), `(\w+)` × (\d+): (.*)', l)
        if m: listing[cur].append((int(m.group(1)), KINDS[m.group(2)], int(m.group(3)), m.group(4)))
    assert sorted(rows) == sorted(listing), 'rows and listing differ in codes'
    assert len(rows) == 66, len(rows)
    NAMED_CODES.update(c for c in rows if c != 0x9FFF)
    NAMED_CODES.update([1131, 3128])
    assert len(NAMED_CODES) == 67
    out = []
    for code in sorted(rows) + [1131, 3103, 3128]:
        r = rows.get(code, dict(BusCost=0, Declare=1, HW='-', Groups=[]))
        caption = 'system' if code == 0x9FFF else type_name(code)
        out.append('\t'.join(['M', str(code), 'Caption=' + caption, 'BusCost=%d' % r['BusCost'],
                              'DeclareByGroupType=%d' % r['Declare'], 'HWData=' + r['HW']]))
        groups = listing.get(code, [])
        assert [(s, k, n) for s, k, n, _ in groups] == r['Groups'], code
        for slot, kind, n, rest in groups:
            g, pts = build_group(kind, n)
            for item in split_items(rest): apply_item(item, g, pts, code, n)
            out.append(fmt_group(code, slot, g))
            for i, p in enumerate(pts):
                if worth_listing(p): out.append(fmt_point(code, slot, i, p))
    open(os.path.join(HERE, 'data', 'catalogue_golden.txt'), 'w', encoding='utf-8').write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
