<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>morvik::gui::CMainFrame</name>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Output</source>
        <translation>出力(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>ソート(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>ウィンドウ(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>DXF &amp;Load...	Ctrl+N</source>
        <translation>DXF 読み込み(&amp;L)...	Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>開く(&amp;O)...	Ctrl+O</translation>
    </message>
    <message>
        <source>Thumb&amp;nail View...	Ctrl+B</source>
        <translation>サムネイル表示(&amp;N)...	Ctrl+B</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>上書き保存(&amp;S)	Ctrl+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>名前を付けて保存(&amp;A)...</translation>
    </message>
    <message>
        <source>Pr&amp;eferences...</source>
        <translation>環境設定(&amp;E)...</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>最近使ったファイル</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>元に戻す(&amp;U)	Ctrl+Z</translation>
    </message>
    <message>
        <source>&amp;Redo	Ctrl+Y</source>
        <translation>やり直し(&amp;R)	Ctrl+Y</translation>
    </message>
    <message>
        <source>Undo &amp;All	Ctrl+A</source>
        <translation>すべて元に戻す(&amp;A)	Ctrl+A</translation>
    </message>
    <message>
        <source>Select &amp;Group</source>
        <translation>グループ選択(&amp;G)</translation>
    </message>
    <message>
        <source>Select &amp;Object</source>
        <translation>オブジェクト選択(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Delete	DEL</source>
        <translation>削除(&amp;D)	DEL</translation>
    </message>
    <message>
        <source>&amp;Fit	F2</source>
        <translation>全体表示(&amp;F)	F2</translation>
    </message>
    <message>
        <source>Zoom &amp;In	+</source>
        <translation>拡大(&amp;I)	+</translation>
    </message>
    <message>
        <source>Zoom &amp;Out	-</source>
        <translation>縮小(&amp;O)	-</translation>
    </message>
    <message>
        <source>&amp;Output to Plotter...</source>
        <translation>プロッタへ出力(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>設定(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>なし(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Layer</source>
        <translation>レイヤー(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Color</source>
        <translation>色(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>すべて(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>重ねて表示(&amp;C)</translation>
    </message>
    <message>
        <source>Tile &amp;Horizontal</source>
        <translation>上下に並べて表示(&amp;H)</translation>
    </message>
    <message>
        <source>Tile Ver&amp;tical</source>
        <translation>左右に並べて表示(&amp;T)</translation>
    </message>
    <message>
        <source>Arrange &amp;Icons</source>
        <translation>アイコンの整列(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Help Topics</source>
        <translation>ヘルプ トピック(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;KORVANTA Web site</source>
        <translation>&amp;KORVANTA ウェブサイト</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>バージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>ツールバー</translation>
    </message>
    <message>
        <source>Sort Order:</source>
        <translation>ソート順:</translation>
    </message>
    <message>
        <source>Failed to launch the browser.</source>
        <translation>ブラウザを起動できませんでした。</translation>
    </message>
    <message>
        <source>The help pages are not installed.</source>
        <translation>ヘルプ ページがインストールされていません。</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CProgressBar</name>
    <message>
        <source>For Help, press [F1]</source>
        <translation>ヘルプを表示するには [F1] キーを押してください</translation>
    </message>
</context>
<context>
    <name>morvik::gui::QtPrompts</name>
    <message>
        <source>&amp;Stop</source>
        <translation>中止(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Continue</source>
        <translation>続行(&amp;C)</translation>
    </message>
    <message>
        <source>Cont&amp;inuous</source>
        <translation>連続(&amp;I)</translation>
    </message>
</context>
<context>
    <name>morvik::gui::COptGenericDlg</name>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>&amp;Unit:</source>
        <translation>単位(&amp;U):</translation>
    </message>
    <message>
        <source>Step S&amp;ize:</source>
        <translation>ステップ サイズ(&amp;I):</translation>
    </message>
    <message>
        <source>Additional Commands</source>
        <translation>追加コマンド</translation>
    </message>
    <message>
        <source>&amp;Header</source>
        <translation>ヘッダー(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Footer</source>
        <translation>フッター(&amp;F)</translation>
    </message>
    <message>
        <source>Selection Color Setting</source>
        <translation>選択色の設定</translation>
    </message>
    <message>
        <source>&amp;Modify...</source>
        <translation>変更(&amp;M)...</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CQUORVELApp</name>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>DXF File (*.DXF)</source>
        <translation>DXF ファイル (*.DXF)</translation>
    </message>
    <message>
        <source>CUT File (*.CUT)</source>
        <translation>CUT ファイル (*.CUT)</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CAboutDlg</name>
    <message>
        <source>About Morvik</source>
        <translation>Morvik のバージョン情報</translation>
    </message>
    <message>
        <source>Morvik Version 2.12</source>
        <translation>Morvik Version 2.12</translation>
    </message>
</context>
</TS>
