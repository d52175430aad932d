<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Words Qt's own dialogs show that Qt's Japanese translation (qtbase_ja) lacks. -->
<TS version="2.1" language="ja_JP">
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>フォルダ</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <comment>All other platforms</comment>
        <translation>ショートカット</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
</context>
<context>
    <name>QFontDatabase</name>
    <message>
        <source>Regular</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Book</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Bold Italic</source>
        <translation>太字 斜体</translation>
    </message>
    <message>
        <source>Bold Oblique</source>
        <translation>太字 斜体</translation>
    </message>
    <message>
        <source>DemiLight</source>
        <translation>中細</translation>
    </message>
    <message>
        <source>ExtraLight</source>
        <translation>極細</translation>
    </message>
    <message>
        <source>SemiBold</source>
        <translation>中太</translation>
    </message>
</context>
</TS>
