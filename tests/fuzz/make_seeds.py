#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets, from the tests' fixtures.

  make_seeds.py OUT    one folder OUT/<target> of seed files per fuzz target
"""
import os
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, '..', 'core', 'pages', 'fixtures')
MAKE_XLSX = os.path.join(HERE, '..', 'core', 'export', 'make_xlsx.py')


def fixture(name):
    """A fixture page as the marketplace serves it: GBK, real tabs and line breaks."""
    with open(os.path.join(FIXTURES, name), encoding='utf-8') as page:
        text = page.read().replace('{tab}', '\t').replace('{crlf}', '\r\n')
    return text.encode('gbk')


def escaped(marker):
    """A marker as FuzzedDataProvider's ConsumeRandomLengthString reads it back."""
    return marker.replace(b'\\', b'\\\\') + b'\\x'


def listing():
    entry = '<li class="offer paGetId" id="offer{0}"><a class="Title" gotoDetail="2" ' \
            'href="http://m{0}.shop.localhost/" target="_blank" title="公司{0}" ' \
            'offer-stat="com">companyId="m{0}"<a href="#nogo" title="将您的询价单发送给该供应商" ' \
            'memberid="m{0}"></a></li>'
    page = '<em id="route_total">40</em>共<b>2</b>' + ''.join(entry.format(i) for i in range(3))
    return page.encode('gbk')


def workbook_seeds():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'list.xlsx')
        subprocess.run([sys.executable, MAKE_XLSX, path], check=True)
        with open(path, 'rb') as archive:
            raw = archive.read()
        with zipfile.ZipFile(path) as archive:
            parts = [archive.read(name) for name in
                     ('xl/worksheets/sheet2.xml', 'xl/sharedStrings.xml', 'xl/styles.xml')]
    return {'archive.xlsx': raw, 'parts.xml': b'\0'.join(parts)}


def main():
    out = sys.argv[1]
    pages = {name: fixture(name) for name in sorted(os.listdir(FIXTURES))}
    markers = [('<td class=\'c1\'>', '</td>', '<th>企业类型：</th>'),
               ('target="_blank">', '</a>', '<dt>联&nbsp;系&nbsp;&nbsp;人：</dt>'),
               ('beginPage=', '&', '<tr>')]
    seeds = {
        'text_markers_fuzz': {
            f'{name}.{i}': b''.join(escaped(m.encode('gbk')) for m in triple) + page
            for name, page in pages.items() for i, triple in enumerate(markers)},
        'listing_fuzz': {'listing.html': listing()},
        'detail_page_fuzz': {n: p for n, p in pages.items() if n.startswith('detail')},
        'titlebar_page_fuzz': {n: p for n, p in pages.items() if n.startswith('titlebar')},
        'heading_page_fuzz': {n: p for n, p in pages.items() if n.startswith('heading')},
        'workbook_reader_fuzz': workbook_seeds(),
        'settings_fuzz': {'CorpGather.ini': (
            '[Option]\r\nTimeOut=30\r\nTryNum=0x3\r\nDisplay= 500 \r\nRunTaskNum=-2\r\n'
            'SaveNum=25\r\nIntervalData=1,2\r\n[Hosts]\r\nMarket=127.0.0.1:8080\r\n'
            'ShopSuffix=.shop.localhost\r\n[Update]\r\nInfoUrl="http://u/x"\r\n').encode()},
    }
    for target, files in seeds.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, content in files.items():
            with open(os.path.join(folder, name), 'wb') as seed:
                seed.write(content)


if __name__ == '__main__':
    main()
