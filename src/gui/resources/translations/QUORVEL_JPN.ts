<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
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
    <message>
        <source>Cutting plotter front end for DXF and CUT drawings.
Copyright (C) Korvanta. All rights reserved.</source>
        <translation>DXF と CUT の図面のためのカッティングプロッタ フロントエンド。
Copyright (C) Korvanta. All rights reserved.</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CBrowseFrame</name>
    <message>
        <source>Thumbnails</source>
        <translation>サムネイル</translation>
    </message>
    <message>
        <source>Thumbnails - %1</source>
        <translation>サムネイル - %1</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CBrowseTreeView</name>
    <message>
        <source>File System</source>
        <translation>ファイル システム</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>ホーム</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CConditionDlg</name>
    <message>
        <source>Condition Settings</source>
        <translation>条件設定</translation>
    </message>
    <message>
        <source>Media Na&amp;me:</source>
        <translation>メディア名(&amp;M):</translation>
    </message>
    <message>
        <source>Cond. &amp;No.:</source>
        <translation>条件番号(&amp;N):</translation>
    </message>
    <message>
        <source>S&amp;peed:</source>
        <translation>速度(&amp;P):</translation>
    </message>
    <message>
        <source>cm/s</source>
        <translation>cm/s</translation>
    </message>
    <message>
        <source>&amp;Force:</source>
        <translation>圧力(&amp;F):</translation>
    </message>
    <message>
        <source>&amp;Quality:</source>
        <translation>品質(&amp;Q):</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CCutSpecDlg</name>
    <message>
        <source>Cut Specification</source>
        <translation>カット指定</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>色</translation>
    </message>
    <message>
        <source>1st</source>
        <translation>1 回目</translation>
    </message>
    <message>
        <source>2nd</source>
        <translation>2 回目</translation>
    </message>
    <message>
        <source>3rd</source>
        <translation>3 回目</translation>
    </message>
    <message>
        <source>4th</source>
        <translation>4 回目</translation>
    </message>
    <message>
        <source>5th</source>
        <translation>5 回目</translation>
    </message>
    <message>
        <source>&amp;Edit Media List...</source>
        <translation>メディアリストの編集(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Cut Method:</source>
        <translation>カット方法(&amp;C):</translation>
    </message>
    <message>
        <source>&amp;Default Settings:</source>
        <translation>既定の設定(&amp;D):</translation>
    </message>
    <message>
        <source>Media Selection List</source>
        <translation>メディア選択リスト</translation>
    </message>
</context>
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
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Context Help</source>
        <translation>状況依存ヘルプ</translation>
    </message>
    <message>
        <source>Next Pane</source>
        <translation>次のペイン</translation>
    </message>
    <message>
        <source>Previous Pane</source>
        <translation>前のペイン</translation>
    </message>
    <message>
        <source>Online Shop</source>
        <translation>オンラインショップ</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CMediaListDlg</name>
    <message>
        <source>Add Media to List</source>
        <translation>メディアをリストに追加</translation>
    </message>
    <message>
        <source>Edit Media List</source>
        <translation>メディアリストの編集</translation>
    </message>
    <message>
        <source>Media Name</source>
        <translation>メディア名</translation>
    </message>
    <message>
        <source>Cond. No</source>
        <translation>条件番号</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Force</source>
        <translation>圧力</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>品質</translation>
    </message>
    <message>
        <source>Cl&amp;ose</source>
        <translation>閉じる(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>追加(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>新規(&amp;N)...</translation>
    </message>
    <message>
        <source>&amp;Copy...</source>
        <translation>コピー(&amp;C)...</translation>
    </message>
    <message>
        <source>&amp;Modify...</source>
        <translation>変更(&amp;M)...</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Load...</source>
        <translation>読み込み(&amp;L)...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <source>Plotter Pace</source>
        <translation>プロッタの速さ</translation>
    </message>
    <message>
        <source>&amp;Travel Speed (blade up):</source>
        <translation>移動速度 (刃上げ)(&amp;T):</translation>
    </message>
    <message>
        <source>cm/s</source>
        <translation>cm/秒</translation>
    </message>
    <message>
        <source>B&amp;lade Lift Time:</source>
        <translation>刃上げ時間(&amp;L):</translation>
    </message>
    <message>
        <source>s</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Selection Color Setting</source>
        <translation>選択色の設定</translation>
    </message>
    <message>
        <source>&amp;Modify...</source>
        <translation>変更(&amp;M)...</translation>
    </message>
    <message>
        <source>R:</source>
        <translation>赤:</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>緑:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>青:</translation>
    </message>
</context>
<context>
    <name>morvik::gui::COutputDlg</name>
    <message>
        <source>Output</source>
        <translation>出力</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>&amp;Edit Media Size...</source>
        <translation>メディアサイズの編集(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Confir&amp;m...</source>
        <translation>確認(&amp;M)...</translation>
    </message>
    <message>
        <source>Previe&amp;w...</source>
        <translation>プレビュー(&amp;W)...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>Layout:</source>
        <translation>レイアウト:</translation>
    </message>
    <message>
        <source>&amp;Output Destination:</source>
        <translation>出力先(&amp;O):</translation>
    </message>
    <message>
        <source>&amp;Data Size:</source>
        <translation>データサイズ(&amp;D):</translation>
    </message>
    <message>
        <source>Media &amp;Size:</source>
        <translation>メディアサイズ(&amp;S):</translation>
    </message>
    <message>
        <source>Valid Area:</source>
        <translation>有効範囲:</translation>
    </message>
    <message>
        <source>Co&amp;pies:</source>
        <translation>部数(&amp;P):</translation>
    </message>
    <message>
        <source>Cutting</source>
        <translation>カット</translation>
    </message>
    <message>
        <source>Cut Time:</source>
        <translation>カット時間:</translation>
    </message>
    <message>
        <source>about %1 (cut %2 m, travel %3 m)</source>
        <translation>約 %1 (カット %2 m、移動 %3 m)</translation>
    </message>
</context>
<context>
    <name>morvik::gui::COutputCutPage</name>
    <message>
        <source>O&amp;vercut:</source>
        <translation>オーバーカット(&amp;V):</translation>
    </message>
    <message>
        <source>Weed &amp;Border:</source>
        <translation>カス取り枠(&amp;B):</translation>
    </message>
    <message>
        <source>Weed L&amp;ines:</source>
        <translation>カス取り線(&amp;I):</translation>
    </message>
    <message>
        <source>Finishing</source>
        <translation>仕上げ</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>長さ:</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>間隔:</translation>
    </message>
    <message>
        <source>Spacing:</source>
        <translation>線間隔:</translation>
    </message>
    <message>
        <source>Clearance:</source>
        <translation>すき間:</translation>
    </message>
    <message>
        <source>Start At (after a stop)</source>
        <translation>再開位置 (停止後)</translation>
    </message>
    <message>
        <source>&amp;Group:</source>
        <translation>グループ(&amp;G):</translation>
    </message>
    <message>
        <source>Pass:</source>
        <translation>パス:</translation>
    </message>
    <message>
        <source>Matrix Copy:</source>
        <translation>マトリクスコピー:</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>ページ:</translation>
    </message>
    <message>
        <source>Repeat Copy:</source>
        <translation>リピートコピー:</translation>
    </message>
</context>
<context>
    <name>morvik::gui::COutputOptPageDlg</name>
    <message>
        <source>&amp;Tiling</source>
        <translation>タイリング(&amp;T)</translation>
    </message>
    <message>
        <source>P&amp;age Spacification:</source>
        <translation>ページ指定(&amp;A):</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Over&amp;lap:</source>
        <translation>重なり(&amp;L):</translation>
    </message>
    <message>
        <source>Matri&amp;x Copy</source>
        <translation>マトリクスコピー(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Vertical:</source>
        <translation>縦(&amp;V):</translation>
    </message>
    <message>
        <source>Hori&amp;zontal:</source>
        <translation>横(&amp;Z):</translation>
    </message>
    <message>
        <source>Vert&amp;ical Margin:</source>
        <translation>縦の間隔(&amp;I):</translation>
    </message>
    <message>
        <source>Horizontal Mar&amp;gin:</source>
        <translation>横の間隔(&amp;G):</translation>
    </message>
    <message>
        <source>Calc&amp;ulate</source>
        <translation>計算(&amp;U)</translation>
    </message>
</context>
<context>
    <name>morvik::gui::COutputOptionDlg</name>
    <message>
        <source>Sc&amp;aling:</source>
        <translation>倍率(&amp;A):</translation>
    </message>
    <message>
        <source>Ro&amp;tate:</source>
        <translation>回転(&amp;T):</translation>
    </message>
    <message>
        <source>O&amp;ffset:</source>
        <translation>オフセット(&amp;F):</translation>
    </message>
    <message>
        <source>C&amp;ut Frame:</source>
        <translation>カット枠(&amp;U):</translation>
    </message>
    <message>
        <source>Fee&amp;d Medium</source>
        <translation>メディア送り(&amp;D)</translation>
    </message>
    <message>
        <source>F&amp;rom the Start Point</source>
        <translation>始点から(&amp;R)</translation>
    </message>
    <message>
        <source>From the End Poi&amp;nt</source>
        <translation>終点から(&amp;N)</translation>
    </message>
    <message>
        <source>Feed &amp;Length:</source>
        <translation>送り長さ(&amp;L):</translation>
    </message>
</context>
<context>
    <name>morvik::gui::COutputProgressDlg</name>
    <message>
        <source>Output to Plotter</source>
        <translation>プロッタへ出力</translation>
    </message>
    <message>
        <source>Starting the output...</source>
        <translation>出力を開始しています...</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>中止(&amp;S)</translation>
    </message>
    <message>
        <source>%1 sent</source>
        <translation>%1 送信済み</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation>中止しています...</translation>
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
    <name>morvik::gui::CQUORVELView</name>
    <message>
        <source>%d documents sent to %s</source>
        <translation>%d 件のドキュメントを %s に送りました</translation>
    </message>
    <message>
        <source>Printer initialization failed. Cannot output.</source>
        <translation>プリンタの初期化に失敗しました。出力できません。</translation>
    </message>
    <message>
        <source>Printer output failed.</source>
        <translation>プリンタへの出力に失敗しました。</translation>
    </message>
    <message>
        <source>Layer</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>色</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CRenameDlg</name>
    <message>
        <source>Rename</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>&amp;Enter a New Name:</source>
        <translation>新しい名前を入力してください(&amp;E):</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CSortSetupDlg</name>
    <message>
        <source>Sort Settings</source>
        <translation>ソート設定</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>&amp;Spaceing:</source>
        <translation>間隔(&amp;S):</translation>
    </message>
    <message>
        <source>&amp;Chain line:</source>
        <translation>連結線(&amp;C):</translation>
    </message>
    <message>
        <source>With in</source>
        <translation>以内</translation>
    </message>
    <message>
        <source>Group Priority &amp;Order</source>
        <translation>グループの優先順位(&amp;O)</translation>
    </message>
    <message>
        <source>Feed Direction</source>
        <translation>送り方向</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Optimise &amp;travel</source>
        <translation>移動の最適化(&amp;T)</translation>
    </message>
    <message>
        <source> s</source>
        <translation> 秒</translation>
    </message>
    <message>
        <source>Time &amp;limit:</source>
        <translation>制限時間(&amp;L):</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CUserPaperDlg</name>
    <message>
        <source>Edit Media Size</source>
        <translation>メディアサイズの編集</translation>
    </message>
    <message>
        <source>&amp;Media Name:</source>
        <translation>メディア名(&amp;M):</translation>
    </message>
    <message>
        <source>Media &amp;Width:</source>
        <translation>メディアの幅(&amp;W):</translation>
    </message>
    <message>
        <source>Media &amp;Length:</source>
        <translation>メディアの長さ(&amp;L):</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CoreText</name>
    <message>
        <source>Loading file %1 (Press ESC key to cancel)</source>
        <translation>ファイル %1 を読み込んでいます (ESC キーで中止)</translation>
    </message>
    <message>
        <source>Writing -  %1</source>
        <translation>書き込み中 - %1</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>%1 への変更を保存しますか?</translation>
    </message>
    <message>
        <source>Please input a value in the range %1 to %2.</source>
        <translation>%1 から %2 の範囲の値を入力してください。</translation>
    </message>
    <message>
        <source>Please input a value in the range %1 to %2</source>
        <translation>%1 から %2 の範囲の値を入力してください</translation>
    </message>
    <message>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>%1 から %2 の整数を入力してください。</translation>
    </message>
    <message>
        <source>Media Name %1 has been reserved, and cannot be used.</source>
        <translation>メディア名 %1 は予約されているため使用できません。</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 は既に存在します。</translation>
    </message>
    <message>
        <source>User-specified Sizes %1</source>
        <translation>ユーザー指定サイズ %1</translation>
    </message>
    <message>
        <source>Outputting page %1 of repeat copy %2. 
To stop output, select Stop. To continue output, select Continue. 
For continuous output without displaying this message again, select Continuous.</source>
        <translation>繰り返しコピー %2 のページ %1 を出力しています。
出力を中止するには [中止]、続けるには [続行] を選んでください。
このメッセージを表示せずに続けて出力するには [連続] を選んでください。</translation>
    </message>
    <message>
        <source>Outputting page %1. 
To stop output, select Stop. To continue output, select Continue.
 For continuous output without displaying this message again, select Continuous.</source>
        <translation>ページ %1 を出力しています。
出力を中止するには [中止]、続けるには [続行] を選んでください。
このメッセージを表示せずに続けて出力するには [連続] を選んでください。</translation>
    </message>
    <message>
        <source>Outputting repeat copy %1. 
To stop output, select Stop. To continue output, select Continue. 
For continuous output without displaying this message again, select Continuous.</source>
        <translation>繰り返しコピー %1 を出力しています。
出力を中止するには [中止]、続けるには [続行] を選んでください。
このメッセージを表示せずに続けて出力するには [連続] を選んでください。</translation>
    </message>
    <message>
        <source>1 object could not be cut because its coordinates exceed the plotter&apos;s range.</source>
        <translation>座標がプロッタの範囲を超えているため、1 個のオブジェクトをカットできません。</translation>
    </message>
    <message>
        <source>%1 objects could not be cut because their coordinates exceed the plotter&apos;s range.</source>
        <translation>座標がプロッタの範囲を超えているため、%1 個のオブジェクトをカットできません。</translation>
    </message>
    <message>
        <source>1 object could not be cut because it is shorter than one plotter step.</source>
        <translation>プロッタの 1 ステップより短いため、1 個のオブジェクトをカットできません。</translation>
    </message>
    <message>
        <source>%1 objects could not be cut because they are shorter than one plotter step.</source>
        <translation>プロッタの 1 ステップより短いため、%1 個のオブジェクトをカットできません。</translation>
    </message>
    <message>
        <source>1 object could not be cut because its geometry could not be sorted.</source>
        <translation>形状をソートできなかったため、1 個のオブジェクトをカットできません。</translation>
    </message>
    <message>
        <source>%1 objects could not be cut because their geometry could not be sorted.</source>
        <translation>形状をソートできなかったため、%1 個のオブジェクトをカットできません。</translation>
    </message>
    <message>
        <source>That value is invalid.</source>
        <translation>その値は無効です。</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>整数を入力してください。</translation>
    </message>
    <message>
        <source>Media not found.</source>
        <translation>メディアが見つかりません。</translation>
    </message>
    <message>
        <source>Exceeds valid area.</source>
        <translation>有効範囲を超えています。</translation>
    </message>
    <message>
        <source>Data exceeds valid area. Continue?</source>
        <translation>データが有効範囲を超えています。続けますか?</translation>
    </message>
    <message>
        <source>A Media Name has not been specified.</source>
        <translation>メディア名が指定されていません。</translation>
    </message>
    <message>
        <source>&quot;,&quot; cannot be used as a Media Name.</source>
        <translation>&quot;,&quot; はメディア名に使用できません。</translation>
    </message>
    <message>
        <source>Use Data-specified Size</source>
        <translation>データ指定サイズを使用</translation>
    </message>
    <message>
        <source>Media Size</source>
        <translation>メディアサイズ</translation>
    </message>
    <message>
        <source>Object Area</source>
        <translation>オブジェクト範囲</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Printer initialization failed. 
Cannot output.</source>
        <translation>プリンタの初期化に失敗しました。
出力できません。</translation>
    </message>
    <message>
        <source>Printer output failed.</source>
        <translation>プリンタへの出力に失敗しました。</translation>
    </message>
    <message>
        <source>Print to File</source>
        <translation>ファイルへ出力</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>Output File Name(*.*)</source>
        <translation>出力ファイル名 (*.*)</translation>
    </message>
    <message>
        <source>CUT File (*.CUT)</source>
        <translation>CUT ファイル (*.CUT)</translation>
    </message>
    <message>
        <source>File loading aborted.</source>
        <translation>ファイルの読み込みを中止しました。</translation>
    </message>
    <message>
        <source>The file cannot be found.</source>
        <translation>ファイルが見つかりません。</translation>
    </message>
    <message>
        <source>There is an error in the file contents.</source>
        <translation>ファイルの内容にエラーがあります。</translation>
    </message>
    <message>
        <source>This file format is not supported.</source>
        <translation>このファイル形式はサポートされていません。</translation>
    </message>
    <message>
        <source>No valid data.</source>
        <translation>有効なデータがありません。</translation>
    </message>
    <message>
        <source>A file cannot be created.</source>
        <translation>ファイルを作成できません。</translation>
    </message>
    <message>
        <source>A file cannot be loaded.</source>
        <translation>ファイルを読み込めません。</translation>
    </message>
    <message>
        <source>Cannot write to file</source>
        <translation>ファイルに書き込めません</translation>
    </message>
    <message>
        <source>Insufficient working memory or disk space.</source>
        <translation>作業用メモリまたはディスクの空き容量が不足しています。</translation>
    </message>
    <message>
        <source>%1 points/inch</source>
        <translation>%1 ポイント/インチ</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>%1 already exists. To overwrite, click &apos;Yes&apos;. To change the name, click &apos;No&apos;. To quit the &apos;Add Media to List&apos; operation, click &apos;Cancel&apos;.</source>
        <translation>%1 は既に存在します。上書きするには [はい]、名前を変えるには [いいえ]、「メディアをリストに追加」をやめるには [キャンセル] をクリックしてください。</translation>
    </message>
    <message>
        <source>%1 already exists. 
Overwrite</source>
        <translation>%1 は既に存在します。
上書きしますか</translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <translation>%1 を保存できませんでした。</translation>
    </message>
    <message>
        <source>Could not delete %1.</source>
        <translation>%1 を削除できませんでした。</translation>
    </message>
    <message>
        <source>Could not add %1 to the list</source>
        <translation>%1 をリストに追加できませんでした</translation>
    </message>
    <message>
        <source>%1 cannot be used as a Media Name</source>
        <translation>%1 はメディア名に使用できません</translation>
    </message>
    <message>
        <source>Please limit the name to %1 characters</source>
        <translation>名前は %1 文字以内にしてください</translation>
    </message>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>%1 文字以内で入力してください。</translation>
    </message>
    <message>
        <source>A setting with the same name already exists.</source>
        <translation>同じ名前の設定が既に存在します。</translation>
    </message>
    <message>
        <source>Cannot create a folder for the file settings</source>
        <translation>設定ファイルのフォルダを作成できません</translation>
    </message>
</context>
<context>
    <name>morvik::gui::CViewPreview</name>
    <message>
        <source>Start the job at group %1, where the simulation stands?
No starts it at the beginning.</source>
        <translation>シミュレーションの現在位置のグループ %1 から出力を開始しますか?
［いいえ］を選ぶと最初から出力します。</translation>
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
</TS>
