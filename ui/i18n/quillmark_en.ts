<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>history</name>
    <message>
        <source>记录已损坏</source>
        <translation>Record damaged</translation>
    </message>
    <message>
        <source>%1个文件</source>
        <translation type="vanished">%1 files</translation>
    </message>
    <message>
        <source>未完成</source>
        <translation>Not finished</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>撤销中</source>
        <translation>Undoing</translation>
    </message>
    <message>
        <source>已撤销</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>重命名进行中</source>
        <translation>Renaming in progress</translation>
    </message>
    <message numerus="yes">
        <source>%n个文件夹</source>
        <translation>
            <numerusform>%n folder</numerusform>
            <numerusform>%n folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln个文件</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>journal</name>
    <message>
        <source>重命名记录不完整，无法使用。</source>
        <translation>The rename record is incomplete and cannot be used.</translation>
    </message>
    <message>
        <source>重命名记录已损坏，无法使用。</source>
        <translation>The rename record is damaged and cannot be used.</translation>
    </message>
    <message>
        <source>无法读写重命名记录。</source>
        <translation>The rename record cannot be read or written.</translation>
    </message>
    <message>
        <source>重命名记录的文件夹不安全（不属于当前用户或是链接），未使用。</source>
        <translation>The rename record&apos;s folder is not safe (it belongs to another user or is a link) and was not used.</translation>
    </message>
    <message>
        <source>没有可以撤销的重命名。</source>
        <translation>There is no rename to undo.</translation>
    </message>
    <message>
        <source>这次重命名仍在进行中。</source>
        <translation>This rename is still in progress.</translation>
    </message>
    <message>
        <source>重命名记录过大，未使用。</source>
        <translation>The rename record is too large and was not used.</translation>
    </message>
</context>
<context>
    <name>layout</name>
    <message>
        <source>添加文件</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>添加文件夹</source>
        <translation>Add Folder</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>首页</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>点击添加文件或拖拽文件到此处</source>
        <translation>Click to add files, or drop files here</translation>
    </message>
    <message>
        <source>批量重命名</source>
        <translation>Batch rename</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>重命名：</source>
        <translation>Rename:</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>扩展名</source>
        <translation>Ext.</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>前缀:</source>
        <translation>Prefix:</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>主文件名:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>主文件名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>位数:</source>
        <translation>Digits:</translation>
    </message>
    <message>
        <source>位数</source>
        <translation>Digits</translation>
    </message>
    <message>
        <source>后缀:</source>
        <translation>Suffix:</translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>扩展名：</source>
        <translation>Extension:</translation>
    </message>
    <message>
        <source>新扩展名 :</source>
        <translation>New extension:</translation>
    </message>
    <message>
        <source>新扩展名</source>
        <translation>Extension</translation>
    </message>
    <message>
        <source>转大小写 :</source>
        <translation>Letter case:</translation>
    </message>
    <message>
        <source>无</source>
        <translation>As is</translation>
    </message>
    <message>
        <source>全部大写</source>
        <translation>UPPERCASE</translation>
    </message>
    <message>
        <source>全部小写</source>
        <translation>lowercase</translation>
    </message>
    <message>
        <source>首字母大写</source>
        <translation>Capitalize</translation>
    </message>
    <message>
        <source>首字母小写</source>
        <translation>Uncapitalize</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>查找内容:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>请输入查找内容</source>
        <translation>Text to find</translation>
    </message>
    <message>
        <source>替换内容:</source>
        <translation>Replace:</translation>
    </message>
    <message>
        <source>请输入替换内容</source>
        <translation>Replacement text</translation>
    </message>
    <message>
        <source>个位置</source>
        <translation>of the name</translation>
    </message>
    <message>
        <source>应用于：</source>
        <translation>Apply to:</translation>
    </message>
    <message>
        <source>插入文件名头</source>
        <translation>At the start</translation>
    </message>
    <message>
        <source>插入文件名尾</source>
        <translation>At the end</translation>
    </message>
    <message>
        <source>官方网站</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>客服QQ</source>
        <translation>QQ support</translation>
    </message>
    <message>
        <source>微信客服</source>
        <translation>WeChat support</translation>
    </message>
    <message>
        <source>版本：V4.4.3</source>
        <translation>Version 4.4.3</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>发现新版本</source>
        <translation>A new version is available</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>原文件名</source>
        <translation>Original name</translation>
    </message>
    <message>
        <source>预览新文件名</source>
        <translation>New name (preview)</translation>
    </message>
    <message>
        <source>文件位置</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>执行状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Tarvo批量重命名软件</source>
        <translation>Tarvo Batch Renamer</translation>
    </message>
    <message>
        <source>重命名历史</source>
        <translation>Rename History</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>已重命名</source>
        <translation>Renamed</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>还没有重命名记录</source>
        <translation>No renames recorded yet</translation>
    </message>
    <message>
        <source>撤销最近一次重命名</source>
        <translation>Undo Latest Rename</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>起始:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>起始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>步长:</source>
        <translation>Step:</translation>
    </message>
    <message>
        <source>步长</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>每个文件夹重新编号</source>
        <translation>Number each folder anew</translation>
    </message>
    <message>
        <source>正则表达式</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>每个单词首字母大写</source>
        <translation>Title Case</translation>
    </message>
    <message>
        <source>字符转换 :</source>
        <translation>Characters:</translation>
    </message>
    <message>
        <source>汉字转拼音</source>
        <translation>Pinyin</translation>
    </message>
    <message>
        <source>简体转繁体</source>
        <translation>Traditional</translation>
    </message>
    <message>
        <source>繁体转简体</source>
        <translation>Simplified</translation>
    </message>
    <message>
        <source>全角转半角</source>
        <translation>Half-width</translation>
    </message>
    <message>
        <source>去掉重音符号</source>
        <translation>No accents</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>主菜单</source>
        <translation>Main Menu</translation>
    </message>
    <message>
        <source>扫码添加客服，及时为您解答问题</source>
        <translation>Scan to add us; we answer your questions promptly</translation>
    </message>
    <message>
        <source>请使用微信扫一扫，添加客服微信</source>
        <translation>Scan with WeChat to add our service account</translation>
    </message>
    <message>
        <source>添加方法</source>
        <translation>How to add us</translation>
    </message>
    <message>
        <source>① 打开微信，点击右上角的「+」</source>
        <translation>① Open WeChat and tap “+” at the top right</translation>
    </message>
    <message>
        <source>② 选择「扫一扫」，对准上方二维码</source>
        <translation>② Tap “Scan” and aim at the code above</translation>
    </message>
    <message>
        <source>③ 点击「添加到通讯录」即可咨询</source>
        <translation>③ Tap “Add to Contacts” and ask us</translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation>File list</translation>
    </message>
    <message>
        <source>插入标记</source>
        <translation>Insert token</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>保存为预设</source>
        <translation>Save as preset</translation>
    </message>
    <message>
        <source>预设名称：</source>
        <translation>Preset name:</translation>
    </message>
    <message>
        <source>请输入预设名称</source>
        <translation>Enter a name for the preset</translation>
    </message>
    <message>
        <source>预设名称</source>
        <translation>Preset name</translation>
    </message>
    <message>
        <source>只显示有变化的文件</source>
        <translation>Changed files only</translation>
    </message>
    <message>
        <source>添加步骤</source>
        <translation>Add step</translation>
    </message>
    <message>
        <source>步骤列表</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>删除步骤</source>
        <translation>Remove step</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>从列表中移除</source>
        <translation>Remove from list</translation>
    </message>
</context>
<context>
    <name>presets</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请输入预设名称</source>
        <translation>Enter a name for the preset</translation>
    </message>
    <message>
        <source>名称不能长于100个字符</source>
        <translation>The name may not be longer than 100 characters</translation>
    </message>
    <message>
        <source>名称不能含有 /</source>
        <translation>The name may not hold /</translation>
    </message>
    <message>
        <source>名称不能含有控制字符</source>
        <translation>The name may not hold control characters</translation>
    </message>
    <message>
        <source>名称不能是 . 或 ..</source>
        <translation>The name may not be . or ..</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>文件大于 1 MiB</source>
        <translation>larger than 1 MiB</translation>
    </message>
    <message>
        <source>不是 UTF-8 文本，或含有控制字符</source>
        <translation>not UTF-8 text, or it holds a control character</translation>
    </message>
    <message>
        <source>第一行应为“quillmark-preset = 1”</source>
        <translation>the first line should be &apos;quillmark-preset = 1&apos;</translation>
    </message>
    <message>
        <source>无法读取版本 %1 的预设（这个版本读取版本 1）</source>
        <translation>a preset of version %1 cannot be read (this version reads version 1)</translation>
    </message>
    <message>
        <source>既不是 [节]、注释，也不是“键 = 值”</source>
        <translation>neither a [section], a comment nor &apos;key = value&apos;</translation>
    </message>
    <message>
        <source>未知的节 [%1]（应为 [step] 或 [panel]）</source>
        <translation>unknown section [%1] (expected [step] or [panel])</translation>
    </message>
    <message>
        <source>“%1”出现在第一个节之前</source>
        <translation>&apos;%1&apos; comes before the first section</translation>
    </message>
    <message>
        <source>未知的键“%1”</source>
        <translation>unknown key &apos;%1&apos;</translation>
    </message>
    <message>
        <source>键“%1”在这一节中出现了两次</source>
        <translation>key &apos;%1&apos; appears twice in this section</translation>
    </message>
    <message>
        <source>“%1”的值无效</source>
        <translation>invalid value of &apos;%1&apos;</translation>
    </message>
    <message>
        <source>“%1”的值中有无效的转义</source>
        <translation>invalid escape in the value of &apos;%1&apos;</translation>
    </message>
    <message>
        <source>[panel] 出现了两次</source>
        <translation>[panel] appears twice</translation>
    </message>
    <message>
        <source>缺少 [panel] 节</source>
        <translation>the [panel] section is missing</translation>
    </message>
    <message>
        <source>步骤多于 1000 个</source>
        <translation>more than 1000 steps</translation>
    </message>
    <message>
        <source>保存为预设…</source>
        <translation>Save as preset…</translation>
    </message>
    <message>
        <source>重命名“%1”…</source>
        <translation>Rename “%1”…</translation>
    </message>
    <message>
        <source>删除“%1”…</source>
        <translation>Delete “%1”…</translation>
    </message>
    <message>
        <source>预设：%1</source>
        <translation>Preset: %1</translation>
    </message>
    <message>
        <source>%1 第 %2 行：</source>
        <translation>%1 line %2:</translation>
    </message>
    <message>
        <source>预设不存在</source>
        <translation>There is no such preset</translation>
    </message>
    <message>
        <source>无法载入预设“%1”</source>
        <translation>Cannot load preset “%1”</translation>
    </message>
    <message>
        <source>保存为预设</source>
        <translation>Save as preset</translation>
    </message>
    <message>
        <source>已有名为“%1”的预设，是否替换？</source>
        <translation>A preset named “%1” exists. Replace it?</translation>
    </message>
    <message>
        <source>无法保存预设“%1”</source>
        <translation>Cannot save preset “%1”</translation>
    </message>
    <message>
        <source>重命名预设</source>
        <translation>Rename preset</translation>
    </message>
    <message>
        <source>已有名为“%1”的预设</source>
        <translation>A preset named “%1” exists</translation>
    </message>
    <message>
        <source>无法重命名预设“%1”</source>
        <translation>Cannot rename preset “%1”</translation>
    </message>
    <message>
        <source>是否删除预设“%1”？</source>
        <translation>Delete preset “%1”?</translation>
    </message>
    <message>
        <source>无法删除预设“%1”</source>
        <translation>Cannot delete preset “%1”</translation>
    </message>
</context>
<context>
    <name>qm::CMainDlg</name>
    <message>
        <source>软件教程</source>
        <translation>Tutorial</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>是否从列表中移除所有文件?</source>
        <translation>Remove all files from the list?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>插入的字符:</source>
        <translation>Insert text:</translation>
    </message>
    <message>
        <source>插入的位置：插入第</source>
        <translation>Insert at position:</translation>
    </message>
    <message>
        <source>请输入插入的字符</source>
        <translation>Text to insert</translation>
    </message>
    <message>
        <source>正在执行转换操作中！</source>
        <translation>Renaming is in progress!</translation>
    </message>
    <message>
        <source>请在转换完成后再执行此操作。</source>
        <translation>Please try again once it has finished.</translation>
    </message>
    <message>
        <source>撤销重命名</source>
        <translation>Undo Rename</translation>
    </message>
    <message>
        <source>重命名历史</source>
        <translation>Rename History</translation>
    </message>
    <message numerus="yes">
        <source>正在添加文件夹：已找到 %n 个文件（按 Esc 取消）</source>
        <translation>
            <numerusform>Adding folders: %n file found (Esc cancels)</numerusform>
            <numerusform>Adding folders: %n files found (Esc cancels)</numerusform>
        </translation>
    </message>
    <message>
        <source>正在添加文件中！</source>
        <translation>Files are being added!</translation>
    </message>
    <message>
        <source>请在添加完成后再执行此操作。</source>
        <translation>Please do this once adding has finished.</translation>
    </message>
    <message>
        <source>继续添加</source>
        <translation>Keep adding</translation>
    </message>
    <message>
        <source>取消添加</source>
        <translation>Stop adding</translation>
    </message>
    <message numerus="yes">
        <source>跳过了%n个链接的文件夹</source>
        <translation>
            <numerusform>Skipped %n linked folder</numerusform>
            <numerusform>Skipped %n linked folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个文件夹无法读取</source>
        <translation>
            <numerusform>%n folder could not be read</numerusform>
            <numerusform>%n folders could not be read</numerusform>
        </translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>替换内容有误：%1（位置 %2）</source>
        <translation>Invalid replacement: %1 (at character %2)</translation>
    </message>
    <message>
        <source>正则表达式有误：%1（位置 %2）</source>
        <translation>Invalid regular expression: %1 (at character %2)</translation>
    </message>
    <message>
        <source>%1个文件名超出正则表达式的匹配上限，保持不变</source>
        <translation>%1 names left unchanged: the regular expression reached its match limit</translation>
    </message>
    <message>
        <source>起始须为0到999999999的整数</source>
        <translation>Start must be a whole number from 0 to 999999999</translation>
    </message>
    <message>
        <source>步长须为1到999999999的整数</source>
        <translation>Step must be a whole number from 1 to 999999999</translation>
    </message>
    <message>
        <source>按修改时间排序</source>
        <translation>Sort by modified time</translation>
    </message>
    <message>
        <source>按大小排序</source>
        <translation>Sort by size</translation>
    </message>
    <message>
        <source>确定</source>
        <comment>the conflict question: rename the others</comment>
        <translation>Rename Others</translation>
    </message>
    <message>
        <source>取消</source>
        <comment>the conflict question: rename nothing</comment>
        <translation>Don&apos;t Rename</translation>
    </message>
    <message>
        <source>未知标记：%1</source>
        <translation>Unknown token: %1</translation>
    </message>
    <message>
        <source>步骤 %1：</source>
        <translation>Step %1: </translation>
    </message>
    <message>
        <source>按拍摄日期排序</source>
        <translation>Sort by date taken</translation>
    </message>
    <message>
        <source>添加文件夹本身</source>
        <translation>Add the folders themselves</translation>
    </message>
    <message>
        <source>重命名所选的文件夹，而不是其中的文件</source>
        <translation>Rename the chosen folders, not the files in them</translation>
    </message>
</context>
<context>
    <name>repair</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>上次重命名未完成，是否恢复原名？</source>
        <translation>The last rename did not finish. Restore the old names?</translation>
    </message>
    <message>
        <source>无法恢复上次的重命名</source>
        <translation>Cannot repair the last rename</translation>
    </message>
    <message>
        <source>重命名记录无法使用，已移到一旁。</source>
        <translation>A rename record cannot be used and was set aside.</translation>
    </message>
    <message>
        <source>请在重命名过的文件夹中查找名称以 .quillmark- 开头的隐藏文件。</source>
        <translation>Look in the renamed folders for hidden files whose names start with .quillmark-.</translation>
    </message>
    <message>
        <source>中断的重命名可能留下了临时文件：%1</source>
        <translation>The interrupted rename may have left temporary files: %1</translation>
    </message>
    <message>
        <source>上次重命名的记录已损坏，无法恢复。</source>
        <translation>The record of the last rename is damaged; it cannot be repaired.</translation>
    </message>
    <message>
        <source>恢复原名</source>
        <translation>Restore names</translation>
    </message>
    <message>
        <source>保留新名称</source>
        <translation>Keep new names</translation>
    </message>
    <message>
        <source>以后再说</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>已完成 %1 / %2</source>
        <translation>Done %1 / %2</translation>
    </message>
    <message>
        <source>正在恢复原名…</source>
        <translation>Restoring the old names…</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>已停止恢复原名。</source>
        <translation>Restoring the old names was stopped.</translation>
    </message>
    <message>
        <source>其余文件将在下次启动时再询问。</source>
        <translation>You will be asked about the rest at the next start.</translation>
    </message>
    <message numerus="yes">
        <source>%n个文件夹</source>
        <translation>
            <numerusform>%n folder</numerusform>
            <numerusform>%n folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1，%n个文件</source>
        <translation>
            <numerusform>%1, %n file</numerusform>
            <numerusform>%1, %n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n次重命名未完成</source>
        <translation>
            <numerusform>%n more rename was cut short</numerusform>
            <numerusform>%n more renames were cut short</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>run</name>
    <message>
        <source>已完成 %1 / %2</source>
        <translation>Done %1 / %2</translation>
    </message>
    <message>
        <source>%1个文件的新名称存在冲突</source>
        <translation type="vanished">%1 files have conflicting new names</translation>
    </message>
    <message>
        <source>有%1个文件的新名称存在冲突，是否重命名其余文件？</source>
        <translation type="vanished">%1 files have conflicting new names. Rename the others?</translation>
    </message>
    <message numerus="yes">
        <source>%Ln个文件的新名称存在冲突</source>
        <translation>
            <numerusform>%Ln file has a conflicting new name</numerusform>
            <numerusform>%Ln files have conflicting new names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>有%Ln个文件的新名称存在冲突，是否重命名其余文件？</source>
        <translation>
            <numerusform>%Ln file has a conflicting new name. Rename the others?</numerusform>
            <numerusform>%Ln files have conflicting new names. Rename the others?</numerusform>
        </translation>
    </message>
    <message>
        <source>读取文件信息 %1 / %2</source>
        <translation>Reading file details %1 / %2</translation>
    </message>
    <message>
        <source>%1个文件没有拍摄日期，已用修改日期</source>
        <translation>%1 files have no date taken; their modified date is used</translation>
    </message>
</context>
<context>
    <name>services</name>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>发现新版本，是否立即升级到最新版本?</source>
        <translation>A new version is available. Update now?</translation>
    </message>
    <message>
        <source>下载更新</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>1、修复预览偶尔导致程序崩溃的问题；</source>
        <translation>1. Fixes a crash in the preview;</translation>
    </message>
    <message>
        <source>2、优化程序,提升程序的运行效率；</source>
        <translation>2. Runs faster;</translation>
    </message>
    <message>
        <source>3、修复其他累积的bug。</source>
        <translation>3. Fixes other bugs.</translation>
    </message>
    <message>
        <source>关闭软件更新</source>
        <translation>Close and update</translation>
    </message>
    <message>
        <source>下载最新版本需先关闭应用程序!</source>
        <translation>The program closes to install the new version!</translation>
    </message>
    <message>
        <source>是否关闭并更新到最新版本？</source>
        <translation>Close it and update now?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>当前已是最新版!</source>
        <translation>This is the newest version!</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>state</name>
    <message>
        <source>重命名成功</source>
        <translation>Renamed</translation>
    </message>
    <message>
        <source>文件名非法</source>
        <translation>Invalid name</translation>
    </message>
    <message>
        <source>文件名过长</source>
        <translation>Name too long</translation>
    </message>
    <message>
        <source>文件被修改</source>
        <translation>File changed</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>重命名失败</source>
        <translation>Rename failed</translation>
    </message>
    <message>
        <source> 更名中</source>
        <translation> Renaming</translation>
    </message>
    <message>
        <source> 待操作</source>
        <translation> Pending</translation>
    </message>
    <message>
        <source>无需更改</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>新名称重复</source>
        <translation>Duplicate name</translation>
    </message>
    <message>
        <source>目标已存在</source>
        <translation>Target exists</translation>
    </message>
    <message>
        <source>已撤销</source>
        <translation>Undone</translation>
    </message>
</context>
<context>
    <name>steps</name>
    <message>
        <source>模板 %1 + %2位序号</source>
        <translation>Template %1 + %2-digit number</translation>
    </message>
    <message>
        <source>，从%1起，步长%2</source>
        <translation>, from %1, step %2</translation>
    </message>
    <message>
        <source>，每个文件夹重新编号</source>
        <translation>, numbered anew in each folder</translation>
    </message>
    <message>
        <source>扩展名 %1</source>
        <translation>Extension %1</translation>
    </message>
    <message>
        <source>，扩展名 %1</source>
        <translation>, extension %1</translation>
    </message>
    <message>
        <source>替换 %1 → %2</source>
        <translation>Replace %1 → %2</translation>
    </message>
    <message>
        <source>（扩展名）</source>
        <translation> (extension)</translation>
    </message>
    <message>
        <source>（文件名和扩展名）</source>
        <translation> (name and extension)</translation>
    </message>
    <message>
        <source>（正则表达式）</source>
        <translation> (regular expression)</translation>
    </message>
    <message>
        <source>开头插入 %1</source>
        <translation>Insert %1 at the start</translation>
    </message>
    <message>
        <source>末尾插入 %1</source>
        <translation>Insert %1 at the end</translation>
    </message>
    <message>
        <source>第%1个字符前插入 %2</source>
        <translation>Insert %2 before character %1</translation>
    </message>
    <message>
        <source>字符：%1</source>
        <translation>Characters: %1</translation>
    </message>
    <message>
        <source>大小写：%1</source>
        <translation>Case: %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>summary</name>
    <message>
        <source>文件重命名成功</source>
        <translation>The file was renamed</translation>
    </message>
    <message>
        <source>文件已恢复原名</source>
        <translation>The file was restored to its old name</translation>
    </message>
    <message>
        <source>文件重命名失败</source>
        <translation>The file could not be renamed</translation>
    </message>
    <message>
        <source>文件无法恢复</source>
        <translation>The file could not be restored</translation>
    </message>
    <message numerus="yes">
        <source>文件总数：%n个文件</source>
        <translation type="vanished">
            <numerusform>%n file in total</numerusform>
            <numerusform>%n files in total</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个文件重命名成功!</source>
        <translation type="vanished">
            <numerusform>%n file renamed!</numerusform>
            <numerusform>%n files renamed!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个文件重命名失败!</source>
        <translation type="vanished">
            <numerusform>%n file not renamed!</numerusform>
            <numerusform>%n files not renamed!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个文件已恢复原名!</source>
        <translation type="vanished">
            <numerusform>%n file restored to its old name!</numerusform>
            <numerusform>%n files restored to their old names!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个文件无法恢复!</source>
        <translation type="vanished">
            <numerusform>%n file could not be restored!</numerusform>
            <numerusform>%n files could not be restored!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件总数：%Ln个文件</source>
        <translation>
            <numerusform>%Ln file in total</numerusform>
            <numerusform>%Ln files in total</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln个文件重命名成功!</source>
        <translation>
            <numerusform>%Ln file renamed!</numerusform>
            <numerusform>%Ln files renamed!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln个文件重命名失败!</source>
        <translation>
            <numerusform>%Ln file not renamed!</numerusform>
            <numerusform>%Ln files not renamed!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln个文件已恢复原名!</source>
        <translation>
            <numerusform>%Ln file restored to its old name!</numerusform>
            <numerusform>%Ln files restored to their old names!</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln个文件无法恢复!</source>
        <translation>
            <numerusform>%Ln file could not be restored!</numerusform>
            <numerusform>%Ln files could not be restored!</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tip</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>tokens</name>
    <message>
        <source>原文件名（不含扩展名）</source>
        <translation>the current name without its extension</translation>
    </message>
    <message>
        <source>所在文件夹的名称</source>
        <translation>the name of its folder</translation>
    </message>
    <message>
        <source>修改日期</source>
        <translation>the modified date</translation>
    </message>
    <message>
        <source>修改日期和时间</source>
        <translation>the modified date and time</translation>
    </message>
    <message>
        <source>拍摄日期（没有时用修改日期）</source>
        <translation>the date taken (else the modified date)</translation>
    </message>
    <message>
        <source>拍摄日期和时间</source>
        <translation>the date and time taken</translation>
    </message>
    <message>
        <source>相机型号</source>
        <translation>the camera model</translation>
    </message>
    <message>
        <source>图片宽度</source>
        <translation>the image width</translation>
    </message>
    <message>
        <source>图片高度</source>
        <translation>the image height</translation>
    </message>
    <message>
        <source>艺术家</source>
        <translation>the artist</translation>
    </message>
    <message>
        <source>专辑</source>
        <translation>the album</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>the title</translation>
    </message>
    <message>
        <source>音轨号（两位）</source>
        <translation>the track number (two digits)</translation>
    </message>
    <message>
        <source>年份</source>
        <translation>the year</translation>
    </message>
</context>
<context>
    <name>undo</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>无法撤销重命名</source>
        <translation>Cannot undo the rename</translation>
    </message>
    <message>
        <source>撤销会替换当前列表，是否继续？</source>
        <translation>Undo replaces the current list. Continue?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
