<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja">
<context>
    <name>AfterHelp</name>
    <message>
        <source>その番号の ( ) にマッチした文字列</source>
        <translation>the text the group ( ) of that number matched</translation>
    </message>
    <message>
        <source>マッチした文字列全体</source>
        <translation>the whole matched text</translation>
    </message>
    <message>
        <source>\E までを大文字に、小文字に</source>
        <translation>upper case, lower case, up to \E</translation>
    </message>
    <message>
        <source>文字 $ そのもの</source>
        <translation>the character $ itself</translation>
    </message>
    <message>
        <source>連番: START (1) から STEP (1) ずつ、WIDTH 桁 (1) に0で埋めて、ORDER (name, mtime, exif, size, list) の順に番号を付けます。右から省略できます</source>
        <translation>a counter: from START (1) by STEP (1), zero-padded to WIDTH (1) digits, numbering in ORDER (name, mtime, exif, size, list); fields may be left out from the right</translation>
    </message>
    <message>
        <source>ファイルの更新日時 (FORMAT は strftime の書式)</source>
        <translation>the file&apos;s modification time (FORMAT as strftime&apos;s)</translation>
    </message>
    <message>
        <source>写真の撮影日時 (なければ更新日時)</source>
        <translation>the time the photo was taken (else the modification time)</translation>
    </message>
    <message>
        <source>ファイルのフォルダの名前、N 階層上のフォルダの名前</source>
        <translation>the name of the file&apos;s folder, or of the folder N levels up</translation>
    </message>
    <message>
        <source>マッチした数に N を足して (引いて) WIDTH 桁に0で埋めたもの</source>
        <translation>the matched number with N added (or taken away), zero-padded to WIDTH digits</translation>
    </message>
    <message>
        <source>マッチした文字列を ICU の変換 ID で変換したもの</source>
        <translation>the matched text through the ICU transform ID</translation>
    </message>
    <message>
        <source>音楽ファイルのタグ (artist, title, album, track...)、数は WIDTH 桁に</source>
        <translation>a tag of the music file (artist, title, album, track...), a number zero-padded to WIDTH digits</translation>
    </message>
    <message>
        <source>例: </source>
        <translation>Example: </translation>
    </message>
    <message>
        <source>次の1文字を大文字に、小文字に (\L、\U と並べても Perl と同じ)</source>
        <translation>The next letter in upper or lower case (beside \L or \U, as in Perl)</translation>
    </message>
</context>
<context>
    <name>AfterTokens</name>
    <message>
        <source>連番の書式が正しくありません</source>
        <translation>The counter is not written correctly</translation>
    </message>
    <message>
        <source>連番の桁数は1から20までです</source>
        <translation>A counter has 1 to 20 digits</translation>
    </message>
    <message>
        <source>連番の開始値は0から999999999まで、増分は1から999999999までです</source>
        <translation>A counter starts at 0 to 999999999 and steps by 1 to 999999999</translation>
    </message>
    <message>
        <source>日付の書式がありません</source>
        <translation>The date has no format</translation>
    </message>
    <message>
        <source>日付の書式は64文字までです</source>
        <translation>A date format holds at most 64 characters</translation>
    </message>
    <message>
        <source>日付の書式に使えない指定があります</source>
        <translation>The date format holds a conversion that cannot be used</translation>
    </message>
    <message>
        <source>トークンが閉じていません</source>
        <translation>The token is not closed</translation>
    </message>
    <message>
        <source>不明なトークンです</source>
        <translation>Unknown token</translation>
    </message>
    <message>
        <source>〈更新日時〉</source>
        <translation>&lt;modified&gt;</translation>
    </message>
    <message>
        <source>〈撮影日時〉</source>
        <translation>&lt;taken&gt;</translation>
    </message>
    <message>
        <source>桁数は1から20までです</source>
        <translation>The width is 1 to 20 digits</translation>
    </message>
    <message>
        <source>フォルダの書式が正しくありません</source>
        <translation>The folder token is not well formed</translation>
    </message>
    <message>
        <source>フォルダの階層は1から64までです</source>
        <translation>The folder level is 1 to 64</translation>
    </message>
    <message>
        <source>数値の書式が正しくありません</source>
        <translation>The number token is not well formed</translation>
    </message>
    <message>
        <source>数値に足す数は+Nか-Nで、Nは999999999までです</source>
        <translation>The number to add is +N or -N, N at most 999999999</translation>
    </message>
    <message>
        <source>変換の名前がありません</source>
        <translation>The transform has no ID</translation>
    </message>
    <message>
        <source>ICUが知らない変換です</source>
        <translation>ICU knows no such transform</translation>
    </message>
    <message>
        <source>タグの書式が正しくありません</source>
        <translation>The tag token is not well formed</translation>
    </message>
    <message>
        <source>不明なタグです</source>
        <translation>Unknown tag</translation>
    </message>
    <message>
        <source>桁数は番号のタグにだけ付けられます</source>
        <translation>Only a number tag takes a width</translation>
    </message>
    <message>
        <source>タグがありません</source>
        <translation>No such tag</translation>
    </message>
    <message>
        <source>数値がありません</source>
        <translation>No number</translation>
    </message>
    <message>
        <source>その階層のフォルダがありません</source>
        <translation>No folder that many levels up</translation>
    </message>
    <message>
        <source>〈フォルダ〉</source>
        <translation>&lt;folder&gt;</translation>
    </message>
    <message>
        <source>〈タグ〉</source>
        <translation>&lt;tag&gt;</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>ヴァスク</source>
        <translation>Vask</translation>
    </message>
</context>
<context>
    <name>BatchRename</name>
    <message>
        <source>リネームを行います。</source>
        <translation>The checked files will be renamed.</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>ログファイルに書き込めなかったため、リネームを中止しました。</source>
        <translation>The rename was stopped because the log file could not be written.</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>%d個のリネームを行いました。
(%d個のリネームに失敗しました。)</source>
        <translation>Files renamed: %d.
(Renames failed: %d.)</translation>
    </message>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>別のリネームが履歴に書き込んでいます。
終わるまで待ちますか？
（いいえを選ぶと、元に戻せないままリネームします。）</source>
        <translation>Another rename is writing the history.
Wait until it ends?
(No renames without a way to undo it.)</translation>
    </message>
</context>
<context>
    <name>CandidateList</name>
    <message>
        <source>成功</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>元ファイルがない</source>
        <translation>File missing</translation>
    </message>
    <message>
        <source>ファイル名重複</source>
        <translation>Name taken</translation>
    </message>
    <message>
        <source>ファイル名不正</source>
        <translation>Invalid name</translation>
    </message>
    <message>
        <source>元ファイルが見つかりません。</source>
        <translation>The file was not found.</translation>
    </message>
    <message>
        <source>一時的な名前で残っています</source>
        <translation>Left under a temporary name</translation>
    </message>
    <message>
        <source>本プログラムのファイル</source>
        <translation>The program&apos;s own file</translation>
    </message>
    <message>
        <source>上書きせずに名前を変えられないファイルシステム</source>
        <translation>The file system cannot rename without replacing</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>指定されたパスが長すぎます。
</source>
        <translation>The path given is too long.
</translation>
    </message>
    <message>
        <source>指定されたフォルダまたはファイルが見つかりません。
</source>
        <translation>The folder or file given was not found.
</translation>
    </message>
    <message>
        <source>正規表現の規則の表から、一つのフォルダの多くのファイルの名前を一度に変更します。</source>
        <translation>Renames many files of one folder in one batch, from a table of regular-expression rules.</translation>
    </message>
    <message>
        <source>フォルダ|ファイル</source>
        <translation>FOLDER|FILE</translation>
    </message>
    <message>
        <source>起動時に現在のフォルダにするフォルダ。ファイルなら、そのフォルダでそれらのファイルだけを一覧にする。</source>
        <translation>The folder to make current at start; for files, their folder, listing those files alone.</translation>
    </message>
    <message>
        <source>[フォルダ|ファイル]</source>
        <translation>[FOLDER|FILE]</translation>
    </message>
    <message>
        <source>規則を拡張子を除いた名前に当てる（拡張子を含めない）。</source>
        <translation>Apply the rules to names without their extension (Leave extensions out).</translation>
    </message>
    <message>
        <source>複数を指定するときは、ファイルだけを指定してください。
</source>
        <translation>When several are given, give files only.
</translation>
    </message>
    <message>
        <source>指定されたファイルが一つのフォルダにありません。
サブフォルダも含めるときは、共通のフォルダから一覧にします。
</source>
        <translation>The files given are not all in one folder.
With subfolders included, they are listed from their common folder.
</translation>
    </message>
    <message>
        <source>サブフォルダのファイルも一覧にする（サブフォルダも含める）。</source>
        <translation>List the files of the subfolders too (Include subfolders).</translation>
    </message>
    <message>
        <source>名前の変わるフォルダも一覧にする（フォルダも含める）。</source>
        <translation>List the folders whose names change too (Include folders).</translation>
    </message>
</context>
<context>
    <name>DateTip</name>
    <message>
        <source>写真に撮影日時がないため、更新日時を使いました</source>
        <translation>The photo has no date taken: its modification time was used</translation>
    </message>
</context>
<context>
    <name>Favorites</name>
    <message>
        <source>お気に入りファイルを読み込めなかったため、
お気に入りは保存されません。
</source>
        <translation>The favorites file could not be read,
so the favorites will not be saved.
</translation>
    </message>
    <message>
        <source>お気に入りファイルが読み取り専用となっているため、
保存されませんでした。</source>
        <translation>The favorites file is read-only,
so the favorites were not saved.</translation>
    </message>
    <message>
        <source>お気に入りファイルを保存できませんでした。</source>
        <translation>The favorites file could not be saved.</translation>
    </message>
    <message>
        <source>改行を含むフォルダはお気に入りに追加できません。</source>
        <translation>A folder whose name holds a line break cannot be added to the favorites.</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>お気に入りは%d個までのため、これ以上追加できません。</source>
        <translation>Favorites hold at most %d folders, so no more can be added.</translation>
    </message>
</context>
<context>
    <name>FavoritesMenu</name>
    <message>
        <source>ほか %1 件</source>
        <translation>%1 more</translation>
    </message>
</context>
<context>
    <name>Interaction</name>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>Prediction</name>
    <message>
        <source>%d行目 </source>
        <translation>Row %d: </translation>
    </message>
    <message>
        <source>予想される結果: </source>
        <translation>Expected result: </translation>
    </message>
    <message>
        <source>
重なる行: </source>
        <translation>
Clashes with: </translation>
    </message>
</context>
<context>
    <name>QtInteraction</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>テーブルファイル(*.vsk)</source>
        <translation>Table files (*.vsk)</translation>
    </message>
    <message>
        <source>開く(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>フォルダを開く(&amp;F)</source>
        <translation>Open &amp;folder</translation>
    </message>
    <message>
        <source>パスをコピー(&amp;C)</source>
        <translation>&amp;Copy path</translation>
    </message>
    <message>
        <source>ごみ箱に移動(&amp;D)</source>
        <translation>Move to &amp;trash</translation>
    </message>
</context>
<context>
    <name>RenameLog</name>
    <message>
        <source>ログファイルが読み取り専用のため、元に戻すことができません。
続行しますか？</source>
        <translation>The log file is read-only, so this rename cannot be undone.
Continue?</translation>
    </message>
    <message>
        <source>ログファイルを作成できないため、元に戻すことができません。
続行しますか？</source>
        <translation>The log file cannot be created, so this rename cannot be undone.
Continue?</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>ログファイルが本プログラムの書いたものではないため、上書きせず、元に戻すことができません。
続行しますか？</source>
        <translation>The log file was not written by this program, so it will not be overwritten, and this rename cannot be undone.
Continue?</translation>
    </message>
</context>
<context>
    <name>RowReport</name>
    <message>
        <source>成功</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>失敗</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>スキップ</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>未実行</source>
        <translation>Not done</translation>
    </message>
</context>
<context>
    <name>RuleEditing</name>
    <message>
        <source>登録できる数は最大で128個です。</source>
        <translation>The table holds at most 128 rules.</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>置換前と置換後の文字列は2046文字までです。</source>
        <translation>The before and after texts may hold at most 2046 characters.</translation>
    </message>
    <message>
        <source>置換前と置換後の文字列が一緒です。</source>
        <translation>The before and after texts are the same.</translation>
    </message>
    <message>
        <source>同一</source>
        <translation>Same texts</translation>
    </message>
    <message>
        <source>置換前の文字列が既に登録されています。</source>
        <translation>A rule with this before text is already in the table.</translation>
    </message>
    <message>
        <source>重複</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>この正規表現を削除しますか？</source>
        <translation>Remove this rule?</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>Scan</name>
    <message>
        <source>正規表現テーブルが存在しません。</source>
        <translation>There is no rule table.</translation>
    </message>
    <message>
        <source>有効な正規表現テーブルが存在しません。</source>
        <translation>The rule table holds no valid rule.</translation>
    </message>
    <message>
        <source>不正のある%d個の正規表現は処理されません。</source>
        <translation>Invalid rules left out: %d.</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>マッチするファイルはありませんでした。</source>
        <translation>No file matched.</translation>
    </message>
    <message>
        <source>マッチするファイルが%d個ありました。</source>
        <translation>Files matched: %d.</translation>
    </message>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>文字コードで表せない名前のファイルが%d個あったため、処理しませんでした。</source>
        <translation>Files left out because the code page cannot hold their names: %d.</translation>
    </message>
    <message>
        <source>現在のフォルダ: </source>
        <translation>Current folder: </translation>
    </message>
    <message>
        <source>スキャンを中止しました。</source>
        <translation>The scan was stopped.</translation>
    </message>
    <message>
        <source>フォルダのパスが長すぎます。
</source>
        <translation>The folder&apos;s path is too long.
</translation>
    </message>
    <message>
        <source>対象となるフォルダが存在しないかファイルが存在しません。</source>
        <translation>The folder does not exist or holds no files.</translation>
    </message>
    <message>
        <source>次のサブフォルダには入れなかったため、処理しませんでした。
読めないフォルダ: %d個
深すぎるフォルダ: %d個
二度目に現れたフォルダ: %d個</source>
        <translation>These subfolders could not be entered and were left out.
Unreadable folders: %d
Folders too deep: %d
Folders met a second time: %d</translation>
    </message>
</context>
<context>
    <name>ScriptOptions</name>
    <message>
        <source>オプション %1 には値が必要です。</source>
        <translation>The option %1 needs a value.</translation>
    </message>
    <message>
        <source>オプション %1 は値をとりません。</source>
        <translation>The option %1 takes no value.</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>--list と --undo は同時に指定できません。</source>
        <translation>--list and --undo cannot be given together.</translation>
    </message>
    <message>
        <source>--undo は最後のリネームのフォルダで行うため、フォルダ、--table、スキャンのオプションはとりません。</source>
        <translation>--undo works in the folder of the last batch: it takes no folder, no --table and no scan options.</translation>
    </message>
    <message>
        <source>--list、--rename、--undo のどれかを指定してください。</source>
        <translation>Give one of --list, --rename and --undo.</translation>
    </message>
    <message>
        <source>最後のリネームを元に戻す行を表示します（ウィンドウの「元に戻す」と同じ行）。</source>
        <translation>Shows the rows that undo the last batch (the rows of Undo).</translation>
    </message>
    <message>
        <source>本プログラムのテーブルの代わりに使うテーブルファイル。</source>
        <translation>A table file to use in place of the program&apos;s own table.</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>一行に一つ、JSON のオブジェクトで行を出力します。</source>
        <translation>Prints each row as one JSON object on a line of its own.</translation>
    </message>
    <message>
        <source>ウィンドウなら確認する場合にも続けます（不正な正規表現を除く、元に戻せないリネーム）。</source>
        <translation>Goes on where the window would ask whether to (invalid rules left out, a batch that cannot be undone).</translation>
    </message>
    <message>
        <source>フォルダかファイルを指定してください。</source>
        <translation>Give a folder or files.</translation>
    </message>
    <message>
        <source>スクリプトから、ウィンドウなしで:
  vaskrenamer --list|--rename [--table ファイル] [--name-only] [--json] [--yes] フォルダ|ファイル...
  vaskrenamer --undo [--rename] [--json] [--yes]
終了コード: 0 すべての行が成功、または何もなし; 1 失敗した行か、失敗が予想されて飛ばした行がある; 2 使い方の誤り、読めないテーブルやフォルダ、続けなかった確認; 130 または 143 Ctrl+C か SIGTERM で中止。</source>
        <translation>From scripts, without a window:
  vaskrenamer --list|--rename [--table FILE] [--name-only] [--json] [--yes] FOLDER|FILE...
  vaskrenamer --undo [--rename] [--json] [--yes]
Exit status: 0 every row succeeded, or nothing to do; 1 some row failed or was skipped as expected to fail; 2 a usage error, a table or folder that cannot be read, a question not gone on with; 130 or 143 stopped by Ctrl+C or SIGTERM.</translation>
    </message>
    <message>
        <source>スキャンで変わる名前と予想される失敗を表示します（ファイルを指定したらそれらだけ）。何も変更しません。</source>
        <translation>Shows the names a scan changes, with the failures expected (of the files given alone, when files are given). Changes nothing.</translation>
    </message>
    <message>
        <source>スキャンで変わる名前をリネームし、ログに残します。失敗が予想される行は飛ばします。--undo と共に: 最後のリネームを元に戻します。</source>
        <translation>Renames the files a scan lists and logs the batch; rows expected to fail are skipped. With --undo: undoes the last batch.</translation>
    </message>
</context>
<context>
    <name>ScriptRun</name>
    <message>
        <source>使い方</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>詳しくは --help。</source>
        <translation>See --help.</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>（%1行目と重なる）</source>
        <translation> (clashes with row %1)</translation>
    </message>
    <message>
        <source>失敗が予想される%1個の行を飛ばしました。</source>
        <translation>%1 rows expected to fail were skipped.</translation>
    </message>
    <message>
        <source>シグナル %1 を受けて中止しました。</source>
        <translation>Stopped by signal %1.</translation>
    </message>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>標準出力に書き込めませんでした: </source>
        <translation>Could not write to standard output: </translation>
    </message>
    <message>
        <source>テーブルファイルが見つからないか、普通のファイルではありません。
</source>
        <translation>The table file was not found or is not a regular file.
</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>設定ファイルを読み込めなかったため、
設定は保存されません。
</source>
        <translation>The settings file could not be read,
so the settings will not be saved.
</translation>
    </message>
    <message>
        <source>設定ファイルが読み取り専用となっているため、
設定は保存されませんでした。
</source>
        <translation>The settings file is read-only,
so the settings were not saved.
</translation>
    </message>
    <message>
        <source>設定ファイルを保存できませんでした。
</source>
        <translation>The settings file could not be saved.
</translation>
    </message>
</context>
<context>
    <name>ShellMenu</name>
    <message>
        <source>このファイルをごみ箱に移動しますか？
</source>
        <translation>Move this file to the trash?
</translation>
    </message>
    <message>
        <source>これらの%d個のファイルをごみ箱に移動しますか？</source>
        <translation>Move these files to the trash? Files: %d</translation>
    </message>
    <message>
        <source>ファイルの削除</source>
        <translation>Delete files</translation>
    </message>
    <message>
        <source>ごみ箱に移動できなかったファイルがあります。</source>
        <translation>Some files could not be moved to the trash.</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>ファイルを開くアプリケーションが見つかりませんでした。</source>
        <translation>No application was found to open the file.</translation>
    </message>
    <message>
        <source>フォルダを開くアプリケーションが見つかりませんでした。</source>
        <translation>No application was found to open the folder.</translation>
    </message>
    <message>
        <source>Invalid file name.</source>
        <translation>Invalid file name.</translation>
    </message>
    <message>
        <source>ファイルが存在しません。</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>確認の間にファイルが変わったため、中止しました。</source>
        <translation>A file changed while you were asked, so nothing was done.</translation>
    </message>
</context>
<context>
    <name>TableFile</name>
    <message>
        <source>テーブルファイルが読み取り専用になっています。
他のファイルとして保存しますか？</source>
        <translation>The table file is read-only.
Save as another file?</translation>
    </message>
    <message>
        <source>テーブルファイルを読み込めなかったため、上書きしません。
他のファイルとして保存しますか？</source>
        <translation>The table file could not be read, so it will not be overwritten.
Save as another file?</translation>
    </message>
    <message>
        <source>テーブルを保存せずに続行しますか？</source>
        <translation>Continue without saving the table?</translation>
    </message>
    <message>
        <source>テーブルファイルの一部だけを読み込んだため、上書きすると残りの規則が失われます。
他のファイルとして保存しますか？</source>
        <translation>Only part of the table file was read; overwriting it would lose the other rules.
Save as another file?</translation>
    </message>
    <message>
        <source>テーブルファイルを読み込めませんでした。
</source>
        <translation>The table file could not be read.
</translation>
    </message>
    <message>
        <source>テーブルファイルの形式ではないため、読み込みませんでした。
</source>
        <translation>The file is not a table file, so it was not read.
</translation>
    </message>
    <message>
        <source>テーブルファイルの規則が%d個を超えるため、最初の%d個だけを読み込みました。
読み込まなかった規則: %d個</source>
        <translation>The table file holds more than %d rules; only the first %d were read.
Rules not read: %d</translation>
    </message>
    <message>
        <source>テーブルファイルの規則が%d個を超えるため、最初の%d個だけを読み込みました。
読み込まなかった規則: %d個以上</source>
        <translation>The table file holds more than %d rules; only the first %d were read.
Rules not read: %d or more</translation>
    </message>
    <message>
        <source>テーブルファイルに書き込めませんでした。
</source>
        <translation>The table file could not be written.
</translation>
    </message>
    <message>
        <source>テーブルが変更されています。
読み込む前に保存しますか？</source>
        <translation>The table has changed.
Save it before reading another?</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>設定ファイルが存在しなかったため、作成しました。</source>
        <translation>The settings file did not exist, so it was created.</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>テーブルファイルが読み込んだ後に他で変更されているため、上書きしません。
他のファイルとして保存しますか？</source>
        <translation>The table file was changed elsewhere after it was read, so it will not be overwritten.
Save as another file?</translation>
    </message>
</context>
<context>
    <name>TerminalInteraction</name>
    <message>
        <source>いいえと答えました。続けるには --yes を付けてください。</source>
        <translation>Answered no. Add --yes to go on.</translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>リネームのログファイルがありません。</source>
        <translation>There is no rename log file.</translation>
    </message>
    <message>
        <source>最後のリネームをリストアップします。
問題が無ければリネームをクリックしてください。</source>
        <translation>The last rename will be listed in reverse.
If it looks right, click Rename.</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>ログファイルを読み込めませんでした。
</source>
        <translation>The log file could not be read.
</translation>
    </message>
    <message>
        <source>ファイルが空です。</source>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>元に戻すリネームがありません。</source>
        <translation>There is no rename to undo.</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>元のディレクトリが存在しません。</source>
        <translation>The original folder does not exist.</translation>
    </message>
    <message>
        <source>リストアップを中止しました。</source>
        <translation>The listing was stopped.</translation>
    </message>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>元のディレクトリが別のフォルダに置き換えられているため、元に戻せません。</source>
        <translation>The original folder has been replaced by another, so the rename cannot be undone.</translation>
    </message>
    <message>
        <source>

このリネームの記録が見つからないか壊れているため、元のフォルダが同じものか確かめられません。
行はチェックを外して並べます。</source>
        <translation>

The records of this rename are missing or damaged, so it cannot be checked that the folder is the same one.
The rows are listed unticked.</translation>
    </message>
    <message>
        <source>元ファイルがないリネームがほかに%d個あるため、一覧に並べていません。</source>
        <translation>%d more renames whose original file is gone were left out of the list.</translation>
    </message>
</context>
<context>
    <name>vask::CandidateModel</name>
    <message>
        <source>変更後</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>変更前</source>
        <translation>Old name</translation>
    </message>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>フォルダ: %1</source>
        <translation>Folder: %1</translation>
    </message>
</context>
<context>
    <name>vask::PreviewModel</name>
    <message>
        <source>予想される結果</source>
        <translation>Expected result</translation>
    </message>
</context>
<context>
    <name>vask::RuleListModel</name>
    <message>
        <source>置換前</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>置換後</source>
        <translation>After</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>vask::TAddTable</name>
    <message>
        <source>置換前 -&gt; 置換後 テーブル</source>
        <translation>Before -&gt; After Table</translation>
    </message>
    <message>
        <source>&#x3000;テーブルファイル名:</source>
        <translation>Table file:</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>置換前:</source>
        <translation>Before:</translation>
    </message>
    <message>
        <source>置換後:</source>
        <translation>After:</translation>
    </message>
    <message>
        <source>追加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>削除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>テーブル読込(&amp;L)</source>
        <translation>&amp;Load table...</translation>
    </message>
    <message>
        <source>テーブル保存(&amp;L)</source>
        <translation>Sa&amp;ve table...</translation>
    </message>
    <message>
        <source>テスト(&amp;T)</source>
        <translation>&amp;Test</translation>
    </message>
    <message>
        <source>非対応の形式です。</source>
        <translation>This file type is not supported.</translation>
    </message>
    <message>
        <source>置換前</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>置換後</source>
        <translation>After</translation>
    </message>
    <message>
        <source>上へ移動</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下へ移動</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>テストするファイル名</source>
        <translation>Sample name</translation>
    </message>
    <message>
        <source>テストの結果</source>
        <translation>Sample after the rules</translation>
    </message>
    <message>
        <source>置換テーブル</source>
        <translation>Rules</translation>
    </message>
    <message>
        <source>例: ^IMG_(\d+)\.JPG$</source>
        <translation>e.g. ^IMG_(\d+)\.JPG$</translation>
    </message>
    <message>
        <source>例: photo_$1.jpg</source>
        <translation>e.g. photo_$1.jpg</translation>
    </message>
    <message>
        <source>書式(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>置換後の書式とトークン</source>
        <translation>The after text&apos;s syntax and tokens</translation>
    </message>
    <message>
        <source>プレビュー(&amp;V)</source>
        <translation>Pre&amp;view</translation>
    </message>
    <message>
        <source>例を追加(&amp;X)</source>
        <translation>Add e&amp;xample</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>置換後の書式</source>
        <translation>After text syntax</translation>
    </message>
    <message>
        <source>フォルダを読み込めません。</source>
        <translation>The folder cannot be read.</translation>
    </message>
    <message>
        <source>名前が変わるファイル: %d個&#x3000;失敗の見込み: %d個</source>
        <translation>Files renamed: %d, expected to fail: %d</translation>
    </message>
    <message>
        <source>（最初の%d個を表示）</source>
        <translation> (the first %d shown)</translation>
    </message>
    <message>
        <source>例のルール: </source>
        <translation>Example rule: </translation>
    </message>
    <message>
        <source>最初の%d個を表示しています。残りのファイルを調べています…</source>
        <translation>Showing the first %d; looking through the other files…</translation>
    </message>
</context>
<context>
    <name>vask::TFavDialog</name>
    <message>
        <source>お気に入りの編集</source>
        <translation>Edit Favorites</translation>
    </message>
    <message>
        <source>追加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>削除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>お気に入り</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>上へ移動</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下へ移動</source>
        <translation>Move down</translation>
    </message>
</context>
<context>
    <name>vask::TForm1</name>
    <message>
        <source>開く(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>スキャン(&amp;T)</source>
        <translation>&amp;Scan</translation>
    </message>
    <message>
        <source>テーブル編集(&amp;E)</source>
        <translation>&amp;Table editor</translation>
    </message>
    <message>
        <source>リネーム(&amp;R)</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>お気に入り(&amp;F)</source>
        <translation>&amp;Favorites</translation>
    </message>
    <message>
        <source>お気に入りの追加(&amp;A)</source>
        <translation>&amp;Add favorite...</translation>
    </message>
    <message>
        <source>現在のフォルダを追加(&amp;N)</source>
        <translation>Add current &amp;folder</translation>
    </message>
    <message>
        <source>お気に入りの整理(&amp;E)</source>
        <translation>&amp;Edit favorites...</translation>
    </message>
    <message>
        <source>選択(&amp;S)</source>
        <translation>Se&amp;lect</translation>
    </message>
    <message>
        <source>全選択(&amp;A)</source>
        <translation>Check &amp;all</translation>
    </message>
    <message>
        <source>全解除(&amp;N)</source>
        <translation>Check &amp;none</translation>
    </message>
    <message>
        <source>完了リスト消去(&amp;C)</source>
        <translation>&amp;Clear done</translation>
    </message>
    <message>
        <source>元に戻す(&amp;M)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>中止 (Esc)</source>
        <translation>Stop (Esc)</translation>
    </message>
    <message>
        <source>&#x3000;一覧のフォルダ: </source>
        <translation>   Listed folder: </translation>
    </message>
    <message>
        <source>失敗の見込み: %d個</source>
        <translation>Expected to fail: %d</translation>
    </message>
    <message>
        <source>リネームするファイル</source>
        <translation>Files to rename</translation>
    </message>
    <message>
        <source>進行状況</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>オプション(&amp;P)</source>
        <translation>O&amp;ptions</translation>
    </message>
    <message>
        <source>拡張子を含めない(&amp;X)</source>
        <translation>Leave e&amp;xtensions out</translation>
    </message>
    <message>
        <source>&#x3000;選択したファイルのみ: %d個</source>
        <translation>   Selected files only: %d</translation>
    </message>
    <message>
        <source>履歴(&amp;H)</source>
        <translation>&amp;History</translation>
    </message>
    <message>
        <source>サブフォルダも含める(&amp;S)</source>
        <translation>Include &amp;subfolders</translation>
    </message>
    <message>
        <source>フォルダも含める(&amp;F)</source>
        <translation>Include &amp;folders</translation>
    </message>
</context>
<context>
    <name>vask::THistoryDialog</name>
    <message>
        <source>リネーム</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>%1 を元に戻す</source>
        <translation>Undo of %1</translation>
    </message>
    <message>
        <source>完了</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>中断</source>
        <translation>Broken off</translation>
    </message>
    <message>
        <source>実行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>リネームの履歴</source>
        <translation>Rename history</translation>
    </message>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>When</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>リネーム数</source>
        <translation>Renamed</translation>
    </message>
    <message>
        <source>有効</source>
        <translation>In effect</translation>
    </message>
    <message>
        <source>終わり方</source>
        <translation>End</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
